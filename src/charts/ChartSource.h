#pragma once

#include "report/ReportRow.h"

#include <QString>

// What the Chart page charts: the report rows in display order, the sort column
// that picks the charted column, the text of the tree node the report belongs to,
// and whether a drive is available (its cluster size is not 0).
struct ChartSource {
    const ReportRows& rows;
    int sortColumn = colAllocatedSize;
    QString nodeText;
    bool driveAvailable = true;
};
