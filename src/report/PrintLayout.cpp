/*
 * Makes print cells: each alignment helper turns a rectangle and text into a PrintCell whose textX
 * places the text, and LayoutPrintedReport drains a PrintPager into one PrintLayout with its
 * margin, column unit and line height.
 */
#include "report/PrintLayout.h"

#include "report/PrintPager.h"

namespace {

PrintCell makeCell(int left, int top, int right, const QString& text, int bottom, bool bold,
                   PrintAlignment alignment, int textX)
{
    return PrintCell{left, top, right, bottom, textX, text, alignment, bold};
}

} // namespace

QString PrintTitle(const QString& nodePath)
{
    QString path = nodePath;
    // Only ASCII a to z move by the fixed code difference; accented and other letters stay as they
    // are.
    for (QChar& c : path)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return QStringLiteral("TROVALIX REPORT OF ") + path;
}

PrintCell PrintLeft(int left, int top, int right, const QString& text, int bottom, bool bold,
                    const PrintTextMeasure&)
{
    return makeCell(left, top, right, text, bottom, bold, LeftAligned, left);
}

PrintCell PrintCenter(int left, int top, int right, const QString& text, int bottom, bool bold,
                      const PrintTextMeasure& measure)
{
    // C++ division truncates toward zero, as the centring needs.
    return makeCell(left, top, right, text, bottom, bold, Centered, (left + right - measure.width(text, bold)) / 2);
}

PrintCell PrintRight(int left, int top, int right, const QString& text, int bottom, bool bold,
                     const PrintTextMeasure& measure)
{
    return makeCell(left, top, right, text, bottom, bold, RightAligned, right - measure.width(text, bold));
}

PrintLayout LayoutPrintedReport(const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath, int pageWidth,
                                int pageHeight, const PrintTextMeasure& measure, const LocaleFormat& format)
{
    PrintPager pager(rows, unit, nodePath, pageWidth, pageHeight, measure, format);
    PrintLayout layout;
    layout.margin = pager.margin();
    layout.columnUnit = pager.columnUnit();
    layout.lineHeight = pager.lineHeight();
    PrintPage page;
    // nextPage clears and refills the same page each time, so each push_back stores that page's
    // cells before the next call.
    while (pager.nextPage(page))
        layout.pages.push_back(page);
    return layout;
}
