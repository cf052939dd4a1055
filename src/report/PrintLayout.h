#pragma once

#include "report/ReportRow.h"

#include <QString>
#include <QVector>

#include <functional>

struct DisplayUnit;
struct LocaleFormat;

// Where a text starts in its cell.
enum PrintAlignment : int {
    LeftAligned = 0,
    Centered = 1,
    RightAligned = 2,
};

// One text of a printed page. The cell's rectangle is in device units with
// right and bottom just outside it; the text is drawn from (textX, top), cut at
// the cell's edges, over the cell's background.
struct PrintCell {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int textX = 0; // left of `left` when a wider text is right-aligned or centred
    QString text;
    PrintAlignment alignment = LeftAligned;
    bool bold = false;

    bool operator==(const PrintCell&) const = default;
};

using PrintPage = QVector<PrintCell>;

// Text measures of the page device in its own units: the width of a text in
// the regular or the bold face, and the height of a text in the regular face.
struct PrintTextMeasure {
    std::function<int(const QString& text, bool bold)> width;
    std::function<int(const QString& text)> height;
};

// The whole printed report, page by page (PrintPager gives one page at a time).
struct PrintLayout {
    int margin = 0;     // left, top and bottom margin
    int columnUnit = 0; // a hundredth of the table's width
    int lineHeight = 0;
    QVector<PrintPage> pages;
};

// "TROVALIX REPORT OF " and the folder path, its letters a to z in capitals and
// every other character as it is.
QString PrintTitle(const QString& nodePath);

// The pages of the report: every page begins with the bold header (title, page
// number, column headings), then one line per row in the given (display) order,
// all held at once. `pageWidth` and `pageHeight` are the device's printable
// area in its units.
PrintLayout LayoutPrintedReport(const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath, int pageWidth,
                                int pageHeight, const PrintTextMeasure& measure, const LocaleFormat& format);

// One cell from left to right and top to bottom, the text starting at the
// cell's left edge, centred, or ending at its right edge.
PrintCell PrintLeft(int left, int top, int right, const QString& text, int bottom, bool bold,
                    const PrintTextMeasure& measure);
PrintCell PrintCenter(int left, int top, int right, const QString& text, int bottom, bool bold,
                      const PrintTextMeasure& measure);
PrintCell PrintRight(int left, int top, int right, const QString& text, int bottom, bool bold,
                     const PrintTextMeasure& measure);
