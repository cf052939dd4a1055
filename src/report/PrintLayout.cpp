#include "report/PrintLayout.h"

#include "analysis/NumberFormat.h"

#include <array>

namespace {

struct PrintColumn {
    int units; // of the table's hundred
    PrintAlignment alignment;
    const char* heading;
};

// The table's eight columns, left to right; the widths add up to 100 units.
constexpr std::array<PrintColumn, ReportColumnCount> printColumns{{
    {22, paLeft, "NAME"},
    {13, paRight, "ACTUAL"},
    {13, paRight, "ALLOC"},
    {7, paRight, "EFFC"},
    {7, paRight, "SLICE"},
    {12, paCenter, "VERS"},
    {18, paRight, "MODIFIED"},
    {8, paCenter, "ATTR"},
}};

constexpr int titleUnits = 85; // the page number takes the remaining 15

PrintCell makeCell(int left, int top, int right, const QString& text, int bottom, bool bold,
                   PrintAlignment alignment, int textX)
{
    return PrintCell{left, top, right, bottom, textX, text, alignment, bold};
}

PrintCell alignedCell(PrintAlignment alignment, int left, int top, int right, const QString& text, int bottom,
                      bool bold, const PrintTextMeasure& measure)
{
    switch (alignment) {
    case paCenter:
        return PrintCenter(left, top, right, text, bottom, bold, measure);
    case paRight:
        return PrintRight(left, top, right, text, bottom, bold, measure);
    case paLeft:
        break;
    }
    return PrintLeft(left, top, right, text, bottom, bold, measure);
}

// Lays the pages out as the printer goes: line by line from the top margin,
// a new page with its header once a line has passed the bottom margin.
class PageWriter {
public:
    PageWriter(int pageWidth, int pageHeight, const QString& title, const PrintTextMeasure& measure,
               const LocaleFormat& format)
        : m_pageHeight(pageHeight), m_title(title), m_measure(measure), m_format(format)
    {
        m_layout.margin = pageWidth / 15;
        m_layout.columnUnit = (pageWidth - 2 * m_layout.margin) / 100;
        m_layout.lineHeight = measure.height(QStringLiteral("Anything"));
    }

    PrintLayout run(const ReportRows& rows)
    {
        startPage();
        for (const ReportRow& row : rows) {
            printLine([&row](int column) { return column == colName ? row.name : row.text(column); }, false);
            if (m_pageHeight - m_layout.margin < m_y)
                startPage();
        }
        return std::move(m_layout);
    }

private:
    void startPage()
    {
        m_layout.pages.push_back({});
        m_y = m_layout.margin;
        PrintPageHeader();
    }

    void PrintPageHeader()
    {
        const int margin = m_layout.margin;
        const int unit = m_layout.columnUnit;
        const int bottom = m_y + m_layout.lineHeight;
        const int pageNumber = static_cast<int>(m_layout.pages.size());
        add(PrintLeft(margin, m_y, margin + titleUnits * unit, m_title, bottom, true, m_measure));
        add(PrintRight(margin + titleUnits * unit, m_y, margin + 100 * unit,
                       QStringLiteral("PAGE ") + FormatCount(pageNumber, m_format), bottom, true, m_measure));
        m_y += 2 * m_layout.lineHeight;
        printLine([](int column) { return QString::fromLatin1(printColumns[static_cast<size_t>(column)].heading); },
                  true);
        m_y += m_layout.lineHeight;
    }

    template <typename TextOf>
    void printLine(TextOf textOf, bool bold)
    {
        int x = m_layout.margin;
        const int bottom = m_y + m_layout.lineHeight;
        for (int column = 0; column < ReportColumnCount; ++column) {
            const PrintColumn& c = printColumns[static_cast<size_t>(column)];
            const int right = x + c.units * m_layout.columnUnit;
            PrintCell cell = alignedCell(c.alignment, x, m_y, right, textOf(column), bottom, bold, m_measure);
            // A date that loses its first characters reads as another date: a
            // Modified text wider than its column starts at the column's left
            // edge, and what is cut is its end.
            if (column == colModified && cell.textX < x)
                cell.textX = x;
            add(std::move(cell));
            x = right;
        }
        m_y += m_layout.lineHeight;
    }

    void add(PrintCell cell) { m_layout.pages.back().push_back(std::move(cell)); }

    PrintLayout m_layout;
    int m_pageHeight;
    int m_y = 0;
    QString m_title;
    const PrintTextMeasure& m_measure;
    const LocaleFormat& m_format;
};

} // namespace

QString PrintTitle(const QString& nodePath)
{
    QString path = nodePath;
    for (QChar& c : path)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return QStringLiteral("TROVALIX REPORT OF ") + path;
}

PrintCell PrintLeft(int left, int top, int right, const QString& text, int bottom, bool bold,
                    const PrintTextMeasure&)
{
    return makeCell(left, top, right, text, bottom, bold, paLeft, left);
}

PrintCell PrintCenter(int left, int top, int right, const QString& text, int bottom, bool bold,
                      const PrintTextMeasure& measure)
{
    // C++ division truncates toward zero, as the centring needs.
    return makeCell(left, top, right, text, bottom, bold, paCenter, (left + right - measure.width(text, bold)) / 2);
}

PrintCell PrintRight(int left, int top, int right, const QString& text, int bottom, bool bold,
                     const PrintTextMeasure& measure)
{
    return makeCell(left, top, right, text, bottom, bold, paRight, right - measure.width(text, bold));
}

PrintLayout LayoutPrintedReport(const ReportRows& rows, const QString& nodePath, int pageWidth, int pageHeight,
                                const PrintTextMeasure& measure, const LocaleFormat& format)
{
    return PageWriter(pageWidth, pageHeight, PrintTitle(nodePath), measure, format).run(rows);
}
