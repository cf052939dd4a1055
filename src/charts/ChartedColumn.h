#pragma once

#include "report/ReportRow.h"

#include <QString>

#include <cstdint>

// The column that the bar and pie charts show follows the sort column: one of the
// four numeric columns, or the actual size when the report is sorted by a text.
int ChartedColumn(int sortColumn);

// "Actual size", "Allocated size", "Allocation efficiency" or "Allocation slice".
QString ChartTitleWord(int sortColumn);

// The title word, " of ", and the text of the tree node whose report is charted.
QString ChartTitle(int sortColumn, const QString& nodeText);

// A row's charted value: the digits of its text in the charted column read as a
// whole number (1,234KB gives 1234, 12.5% gives 125), 0 without digits.
int64_t ChartValue(const ReportRow& row, int chartedColumn);
