#pragma once

#include "format/NumberFormat.h"
#include "report/PrintLayout.h"
#include "report/ReportRow.h"

#include <QString>

struct DisplayUnit;
struct LocaleFormat;

// Lays the printed report out a page at a time, as the printer goes: line by
// line from the top margin, a new page with its header once a line has passed
// the bottom margin. Only the page at hand is held, so that a report of many
// rows is printed in the memory of one page; its texts are made as its page
// is laid out.
class PrintPager {
public:
    // `pageWidth` and `pageHeight` are the device's printable area in its
    // units; sizes are shown in `unit`, the one the rows were made with.
    // `rows` (in display order), `measure` and `format` must outlive the pager.
    PrintPager(const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath, int pageWidth, int pageHeight,
               const PrintTextMeasure& measure, const LocaleFormat& format);

    int margin() const { return m_margin; }         // left, top and bottom margin
    int columnUnit() const { return m_columnUnit; } // a hundredth of the table's width
    int lineHeight() const { return m_lineHeight; }

    // Replaces the cells of `page` with those of the next page: its bold header
    // (title, page number, column headings), then one line per row. False,
    // leaving `page` alone, once every page was given.
    bool nextPage(PrintPage& page);

private:
    void header(PrintPage& page);
    template <typename TextOf>
    void line(PrintPage& page, TextOf textOf, bool bold);

    const ReportRows& m_rows;
    const PrintTextMeasure& m_measure;
    const LocaleFormat& m_format;
    DisplayUnit m_unit;
    QString m_title;
    int m_pageHeight;
    int m_margin;
    int m_columnUnit;
    int m_lineHeight;
    qsizetype m_next = 0; // the first row not printed yet
    int m_pageNumber = 0;
    int m_y = 0;
    bool m_done = false;
};
