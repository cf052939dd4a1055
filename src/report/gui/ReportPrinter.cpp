#include "report/gui/ReportPrinter.h"

#include "report/DescriptorDevice.h"
#include "report/PrintPager.h"
#include "report/gui/PrintCellPainter.h"
#include "report/gui/PrintTextWidths.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <zlib.h>

#include <cerrno>
#include <memory>

namespace {

// Set while this thread paints a report: see deflateInit_ below.
thread_local int paintingReport = 0;

} // namespace

// The PDF engine packs every page with zlib's deflateInit_ at the default
// level. A report's pages are rows of short texts that pack nearly as well at
// the fastest level, in a third of the time: that level is taken for the
// streams begun while this thread paints a report. Every other caller, and
// zlib's own gzip writer, gets the level it asks for. (The program's own
// definition stands in for zlib's: the linker resolves the engine's calls to
// it.)
extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize)
{
    if (paintingReport > 0 && level == Z_DEFAULT_COMPRESSION)
        level = Z_BEST_SPEED;
    return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, streamSize);
}

QFont PrintFont(bool bold)
{
    // The layout's column widths were made for the widths of Arial; Liberation
    // Sans has the same widths (and fontconfig gives it for "Arial" too).
    QFont font(QStringLiteral("Liberation Sans"), 8);
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    // No ligatures or other substitutions where the script does not need them:
    // "ff" in a name stays two letters, so the PDF's text can be searched and
    // copied as the name is spelt. Scripts that cannot be drawn without
    // shaping are still shaped.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setBold(bold);
    return font;
}

namespace {

// The printed report as PDF on sheets of `pageSize`, written to `device`.
bool printPdf(QIODevice& device, const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath, const QPageSize& pageSize,
              const LocaleFormat& format)
{
    // Out of memory while the PDF is made, the writer is left as it is, never
    // destroyed: its destructor would finish the PDF, which needs memory too,
    // and an exception from a destructor ends the program. The exception goes
    // on to the caller, which says so (the program ends soon after).
    auto writer = std::make_unique<QPdfWriter>(&device);
    bool printed = false;
    try {
        writer->setTitle(QStringLiteral("Trovalix Report"));
        writer->setCreator(QStringLiteral("Trovalix"));
        // The whole sheet is the printable area; the report keeps its own margins.
        writer->setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        printed = PrintReport(*writer, rows, unit, nodePath, format);
    } catch (...) {
        (void)writer.release();
        throw;
    }
    return printed;
}

} // namespace

PrintTextMeasure PrintMeasureFor(const QPagedPaintDevice& device)
{
    // Shared so that the measure stays valid wherever the layout keeps it.
    auto regular = std::make_shared<QFontMetrics>(PrintFont(false), &device);
    auto regularWidths = std::make_shared<PrintTextWidths>(PrintFont(false), device);
    auto boldWidths = std::make_shared<PrintTextWidths>(PrintFont(true), device);
    PrintTextMeasure measure;
    measure.width = [regularWidths, boldWidths](const QString& text, bool isBold) {
        return (isBold ? *boldWidths : *regularWidths).width(text);
    };
    measure.height = [regular](const QString& text) { return regular->size(Qt::TextSingleLine, text).height(); };
    return measure;
}

bool PrintReport(QPagedPaintDevice& device, const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath,
                 const LocaleFormat& format)
{
    struct Painting {
        Painting() { ++paintingReport; }
        ~Painting() { --paintingReport; }
    } painting;
    // The painter is ended here, where a failure (out of memory in the PDF
    // engine) can be caught; when painting or ending throws, the painter is
    // left undestroyed, since its destructor would end it again and throw
    // from a destructor, which aborts.
    auto painter = std::make_unique<QPainter>();
    try {
        if (!painter->begin(&device))
            return false;
        const PrintTextMeasure measure = PrintMeasureFor(device);
        PrintPager pager(rows, unit, nodePath, device.width(), device.height(), measure, format);
        PrintCellPainter cells(*painter, device);
        PrintPage page;
        for (bool first = true; pager.nextPage(page); first = false) {
            if (!first)
                device.newPage();
            cells.draw(page);
        }
        painter->setClipping(false);
        return painter->end();
    } catch (...) {
        (void)painter.release();
        throw;
    }
}

int WriteReportPdf(int fd, const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath, const QPageSize& pageSize,
                   const LocaleFormat& format)
{
    DescriptorDevice out(fd);
    const bool printed = printPdf(out, rows, unit, nodePath, pageSize, format);
    const int error = out.finish();
    return error != 0 ? error : printed ? 0 : EIO;
}

QByteArray PrintedReportPdf(const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath, const QPageSize& pageSize,
                            const LocaleFormat& format)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    if (!printPdf(buffer, rows, unit, nodePath, pageSize, format))
        return {};
    return pdf;
}
