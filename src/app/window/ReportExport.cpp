#include "app/window/ReportExport.h"

#include "widgets/BusyCursor.h"
#include "app/window/SaveReportDialog.h"
#include "report/CsvWriter.h"
#include "report/FileBytes.h"
#include "report/SaveError.h"
#include "report/gui/ReportPrinter.h"

#include <QFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// True when the file open as `fd` ends as every whole PDF does. The PDF
// engine does not report a write that failed (a full disk): a file cut short
// lacks its end.
bool endsAsPdf(int fd)
{
    // The descriptor is open for writing only: read through a second one.
    const int reader = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), O_RDONLY | O_CLOEXEC);
    if (reader < 0)
        return false;
    struct stat st {};
    char tail[16] = {};
    ssize_t n = -1;
    if (::fstat(reader, &st) == 0 && st.st_size >= 8) {
        const off_t from = st.st_size > off_t(sizeof tail) ? st.st_size - off_t(sizeof tail) : 0;
        n = ::pread(reader, tail, sizeof tail, from);
    }
    ::close(reader);
    return n > 0 && QByteArray(tail, n).contains("%%EOF");
}

// Prints to `printer`; when it prints to a file, through a temporary file
// that replaces that file only once the whole report is in it, as the saved
// files are written.
bool printSafely(QPrinter& printer, const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath,
                 const LocaleFormat& format)
{
    const QString target = printer.outputFileName();
    if (target.isEmpty())
        return PrintReport(printer, rows, unit, nodePath, format);
    const int error = WriteFileSafely(QFile::encodeName(target), [&](int fd) {
        struct stat st {};
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        // The printer opens the file itself: the same file, through its descriptor.
        printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(fd));
        const bool printed = PrintReport(printer, rows, unit, nodePath, format);
        printer.setOutputFileName(target);
        if (!printed)
            return EIO;
        return !regular || printer.outputFormat() != QPrinter::PdfFormat || endsAsPdf(fd) ? 0 : EIO;
    });
    return error == 0;
}

} // namespace

bool SaveReportAs(QWidget* parent, SaveReportDialog& dialog, const ReportRows& rows, const DisplayUnit& unit,
                  const LocaleFormat& format)
{
    if (!dialog.execute())
        return false;
    BusyCursor busy;
    const int error = SaveReportCsv(QFile::encodeName(dialog.fileName()), rows, unit, format);
    busy.restore();
    if (error != 0) {
        QMessageBox::critical(parent, QStringLiteral("Trovalix"), SaveErrorMessage(error) + QLatin1Char('.'));
        return false;
    }
    return true;
}

bool PrintReportAs(QWidget* parent, QPrinter& printer, const ReportRows& rows, const DisplayUnit& unit,
                   const std::optional<QString>& nodePath, const LocaleFormat& format)
{
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted || !nodePath)
        return false;
    BusyCursor busy;
    printer.setDocName(QStringLiteral("Trovalix Report"));
    const bool printed = printSafely(printer, rows, unit, *nodePath, format);
    busy.restore();
    // The printer (or the file it prints to) refused the job: say so rather
    // than leave the user waiting for pages that never come.
    if (!printed)
        QMessageBox::critical(parent, QStringLiteral("Trovalix"), QCoreApplication::translate("Report", "The report could not be printed."));
    return printed;
}
