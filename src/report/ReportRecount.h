#pragma once

#include "report/FolderReport.h"

#include <QByteArray>
#include <QString>

struct LocaleFormat;

// The summary line of a report: "N items in PATH; actual size ...; allocated
// size ...; efficiency N%", and "; N excluded" when entries were left out.
QString ReportSummaryLine(qsizetype rows, const QByteArray& path, long double grandActual, long double grandAllocated,
                          uint64_t excluded, const DisplayUnit& unit, const LocaleFormat& format);

// Makes a report whose rows were taken out or put back (entries moved away or
// brought back) what a fresh scan of the folder would give: the totals from
// its rows, every slice from them, the count of entries left out, the order
// and the summary line. The
// "(Free Space)" row is in no total and takes no slice.
void RecountReport(ScanResult& result, const QByteArray& path, const SortState& sort, const LocaleFormat& format);
