/*
 * Gathers the GUI-backed drawing functions into one PictureWriters table, which the
 * pictures-enabled report command receives. The PDF writer is adapted here to fit the table's
 * signature.
 */
#include "app/cli/gui/GuiPictureWriters.h"

#include "app/cli/gui/ChartCommand.h"
#include "app/cli/gui/PictureApplication.h"
#include "app/cli/gui/TreemapCommand.h"
#include "report/FileBytes.h"
#include "report/gui/ReportPrinter.h"

#include <QFile>
#include <QPageSize>

namespace {

int writeReportPdf(const QByteArray& pdfFile, const ScanResult& result, const QByteArray& folder, bool letterPages,
                   const LocaleFormat& format)
{
    const QPageSize pageSize(letterPages ? QPageSize::Letter : QPageSize::A4);
    // The PDF pages need fonts, so an application object is held for the whole write.
    const PictureApplication app;
    return WriteFileSafely(pdfFile, [&](int fd) {
        return WriteReportPdf(fd, result.rows, result.unit, QFile::decodeName(folder), pageSize, format);
    });
}

} // namespace

const PictureWriters& GuiPictureWriters()
{
    // A function-local static is built once on first use and returned by reference, so the pointer
    // that main passes stays valid for the program's life.
    static const PictureWriters writers{WriteReportChart, WriteDiskChart, writeReportPdf, WriteTreemapChart};
    return writers;
}
