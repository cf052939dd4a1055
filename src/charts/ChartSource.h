#pragma once

#include "format/NumberFormat.h"
#include "report/ReportRow.h"

#include <QString>

// What the Chart page charts: the report rows in display order, the sort column
// that picks the charted column, the text of the tree node the report belongs to,
// whether a drive is available (its cluster size is not 0), and the unit and
// locale of the texts of the values charted.
struct ChartSource {
    const ReportRows& rows;
    int sortColumn = AllocatedSizeColumn;
    QString nodeText;
    bool driveAvailable = true;
    DisplayUnit unit = DisplayUnit::kilobytes(); // the unit the rows were made with
    const LocaleFormat* format = nullptr;        // not owned; none: the system locale's
};

// The text of a row's charted column, as the report shows it: made only for
// the rows a chart draws.
QString ChartValueText(const ChartSource& source, const ReportRow& row, int chartedColumn);
