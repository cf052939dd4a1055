#include "report/gui/ReportPrinter.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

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

PrintTextMeasure PrintMeasureFor(const QPagedPaintDevice& device)
{
    // Shared so that the measure stays valid wherever the layout keeps it.
    auto regular = std::make_shared<QFontMetrics>(PrintFont(false), &device);
    auto bold = std::make_shared<QFontMetrics>(PrintFont(true), &device);
    PrintTextMeasure measure;
    measure.width = [regular, bold](const QString& text, bool isBold) {
        return (isBold ? *bold : *regular).horizontalAdvance(text);
    };
    measure.height = [regular](const QString& text) { return regular->size(Qt::TextSingleLine, text).height(); };
    return measure;
}

void PaintPrintLayout(QPainter& painter, QPagedPaintDevice& device, const PrintLayout& layout)
{
    const QFont regular = PrintFont(false);
    const QFont bold = PrintFont(true);
    const QFontMetrics regularMetrics(regular, &device);
    const QFontMetrics boldMetrics(bold, &device);
    painter.setPen(Qt::black);
    for (qsizetype page = 0; page < layout.pages.size(); ++page) {
        if (page > 0)
            device.newPage();
        for (const PrintCell& cell : layout.pages[page]) {
            // The text's top is the cell's top; whatever lies outside the cell
            // is cut, and the cell's background hides what was under it.
            const QRect rect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
            painter.setClipRect(rect);
            painter.fillRect(rect, Qt::white);
            painter.setFont(cell.bold ? bold : regular);
            const int ascent = (cell.bold ? boldMetrics : regularMetrics).ascent();
            painter.drawText(cell.textX, cell.top + ascent, cell.text);
        }
    }
    painter.setClipping(false);
}

bool PrintReport(QPagedPaintDevice& device, const ReportRows& rows, const QString& nodePath,
                 const LocaleFormat& format)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const PrintLayout layout =
        LayoutPrintedReport(rows, nodePath, device.width(), device.height(), PrintMeasureFor(device), format);
    PaintPrintLayout(painter, device, layout);
    return painter.end();
}

QByteArray PrintedReportPdf(const ReportRows& rows, const QString& nodePath, const QPageSize& pageSize,
                            const LocaleFormat& format)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Trovalix Report"));
        writer.setCreator(QStringLiteral("Trovalix"));
        // The whole sheet is the printable area; the report keeps its own margins.
        writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        if (!PrintReport(writer, rows, nodePath, format))
            return {};
    }
    return pdf;
}
