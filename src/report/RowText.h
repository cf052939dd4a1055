#pragma once

#include "report/ReportRow.h"

#include <QString>

#include <string>

struct DisplayUnit;
struct LocaleFormat;
class ModifiedWriter;

// The text of a row's column as the report shows it, made from the row's
// numbers for a unit and a locale: sizes with the unit's suffix, percentages,
// the local time, the attribute letters. Rows without a time or mode (the
// summary rows) leave those columns empty, and the free space its slice. An
// entry left out of the scan reads "Excluded" in the Actual Size column and
// leaves the other size, efficiency and slice columns empty.
QString ReportRowText(const ReportRow& row, int column, const DisplayUnit& unit, const LocaleFormat& format);
// Appends the same text as UTF-8, without making a QString of it; the name as
// its bytes as listed (what a saved report holds). A pass over many rows
// passes its own writer of their Modified texts.
void AppendReportRowText(std::string& out, const ReportRow& row, int column, const DisplayUnit& unit,
                         const LocaleFormat& format, ModifiedWriter* modified = nullptr);

// Sets the numbers that the texts round (shownActual, shownAllocated) from the
// exact sizes, for a unit.
void RoundReportRowSizes(ReportRow& row, const DisplayUnit& unit);
