#pragma once

#include "report/ReportRow.h"
#include "report/SortState.h"

#include <QString>

struct LocaleFormat;

// Captions of the report's columns, as the list shows them and the sort status quotes them.
QString ColumnCaption(int column);

// Orders two rows by the sort state: negative when a goes first, positive when b
// does, 0 when the state has no preference. Sizes and percentages compare as their
// texts show them; times as the local clock shows them.
int CompareReportRows(const ReportRow& a, const ReportRow& b, const SortState& state, const LocaleFormat& format);

// Puts the rows in display order. Rows that compare equal keep name order, so the
// order is always the same for the same rows. Each text is read once per sort, not
// once per comparison.
void SortReportRows(ReportRows& rows, const SortState& state, const LocaleFormat& format);

// " Items sorted by <caption> (ascending)" or "... (descending)".
QString SortStatusText(const SortState& state);

// The state after a click on a column heading: the current column flips its
// direction, another column is taken ascending.
SortState SortStateAfterColumnClick(const SortState& state, int clickedColumn);
