#include "report/PrintPager.h"

#include "format/NumberFormat.h"
#include "report/RowText.h"

#include <array>

namespace {

struct PrintColumn {
    int units; // of the table's hundred
    PrintAlignment alignment;
    const char* heading;
};

// The table's eight columns, left to right; the widths add up to 100 units.
constexpr std::array<PrintColumn, ReportColumnCount> printColumns{{
    {22, LeftAligned, "NAME"},
    {13, RightAligned, "ACTUAL"},
    {13, RightAligned, "ALLOC"},
    {7, RightAligned, "EFFC"},
    {7, RightAligned, "SLICE"},
    {12, Centered, "VERS"},
    {18, RightAligned, "MODIFIED"},
    {8, Centered, "ATTR"},
}};

constexpr int titleUnits = 85; // the page number takes the remaining 15

PrintCell alignedCell(PrintAlignment alignment, int left, int top, int right, const QString& text, int bottom,
                      bool bold, const PrintTextMeasure& measure)
{
    switch (alignment) {
    case Centered:
        return PrintCenter(left, top, right, text, bottom, bold, measure);
    case RightAligned:
        return PrintRight(left, top, right, text, bottom, bold, measure);
    case LeftAligned:
        break;
    }
    return PrintLeft(left, top, right, text, bottom, bold, measure);
}

} // namespace

PrintPager::PrintPager(const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath, int pageWidth,
                       int pageHeight, const PrintTextMeasure& measure, const LocaleFormat& format)
    : m_rows(rows),
      m_measure(measure),
      m_format(format),
      m_unit(unit),
      m_title(PrintTitle(nodePath)),
      m_pageHeight(pageHeight),
      m_margin(pageWidth / 15),
      m_columnUnit((pageWidth - 2 * m_margin) / 100),
      m_lineHeight(measure.height(QStringLiteral("Anything")))
{
}

bool PrintPager::nextPage(PrintPage& page)
{
    if (m_done)
        return false;
    page.clear();
    ++m_pageNumber;
    m_y = m_margin;
    header(page);
    while (m_next < m_rows.size()) {
        const ReportRow& row = m_rows[m_next++];
        line(page, [&](int column) { return ReportRowText(row, column, m_unit, m_format); }, false);
        // The row that moves past the bottom margin ends the page, even the
        // last one: its page is followed by one with the header only.
        if (m_pageHeight - m_margin < m_y)
            return true;
    }
    m_done = true;
    return true;
}

void PrintPager::header(PrintPage& page)
{
    const int bottom = m_y + m_lineHeight;
    page.push_back(PrintLeft(m_margin, m_y, m_margin + titleUnits * m_columnUnit, m_title, bottom, true, m_measure));
    page.push_back(PrintRight(m_margin + titleUnits * m_columnUnit, m_y, m_margin + 100 * m_columnUnit,
                              QStringLiteral("PAGE ") + FormatCount(m_pageNumber, m_format), bottom, true, m_measure));
    m_y += 2 * m_lineHeight;
    line(page, [](int column) { return QString::fromLatin1(printColumns[static_cast<size_t>(column)].heading); }, true);
    m_y += m_lineHeight;
}

template <typename TextOf>
void PrintPager::line(PrintPage& page, TextOf textOf, bool bold)
{
    int x = m_margin;
    const int bottom = m_y + m_lineHeight;
    for (int column = 0; column < ReportColumnCount; ++column) {
        const PrintColumn& c = printColumns[static_cast<size_t>(column)];
        const int right = x + c.units * m_columnUnit;
        PrintCell cell = alignedCell(c.alignment, x, m_y, right, textOf(column), bottom, bold, m_measure);
        // A date that loses its first characters reads as another date: a
        // Modified text wider than its column starts at the column's left
        // edge, and what is cut is its end.
        if (column == ModifiedColumn && cell.textX < x)
            cell.textX = x;
        page.push_back(std::move(cell));
        x = right;
    }
    m_y += m_lineHeight;
}
