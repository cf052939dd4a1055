/*
 * Builds a report's summary line, and brings a report whose rows changed back in line with them.
 * RecountReport sums the rows, leaving out the free space, then redoes the slices from the new
 * allocated total. It then sorts the rows and rebuilds the line through ReportSummaryLine.
 */
#include "report/ReportRecount.h"

#include "report/ReportSort.h"
#include "report/RowText.h"

#include <QCoreApplication>

#include <algorithm>

QString ReportSummaryLine(qsizetype rows, const QByteArray& path, long double grandActual, long double grandAllocated,
                          uint64_t excluded, const DisplayUnit& unit, const LocaleFormat& format)
{
    auto sizeText = [&](long double bytes) { return SizeText(bytes, unit, format); };
    QString line =
        QCoreApplication::translate("Scan", "%1 items in %2; actual size %3; allocated size %4; efficiency %5")
            .arg(FormatCount(static_cast<int32_t>(rows), format), DisplayPath(path), sizeText(grandActual),
                 sizeText(grandAllocated), FormatCount(EfficiencyPercent(grandActual, grandAllocated), format) + QLatin1Char('%'));
    // FormatCount takes an int32_t, so the count is capped at INT32_MAX before it is shown.
    if (excluded > 0)
        line += QCoreApplication::translate("Scan", "; %1 excluded")
                    .arg(FormatCount(static_cast<int32_t>(std::min<uint64_t>(excluded, INT32_MAX)), format));
    return line;
}

void RecountReport(ScanResult& result, const QByteArray& path, const SortState& sort, const LocaleFormat& format)
{
    long double actual = 0, allocated = 0;
    uint64_t excluded = 0;
    for (const ReportRow& row : result.rows) {
        if (row.kind == RowKind::freeSpace)
            continue;
        // A left-out row counts as one, and a folder adds what was left out in its subtree.
        excluded += (row.excluded ? 1 : 0) + row.excludedInside();
        actual += row.actualBytes();
        allocated += row.allocatedBytes();
    }
    result.excluded = excluded;
    result.grandActual = actual;
    result.grandAllocated = allocated;
    // As a scan makes them: from the allocated size as displayed.
    const long double scale = static_cast<long double>(result.unit.divisor * 100);
    // Only rows that already have a slice get one again, so excluded and free-space rows stay
    // without. The +1 keeps an empty total from dividing by zero. For example, shownAllocated 5
    // with divisor 1024 against 10240 bytes gives 5·102400/10241, about 50.0.
    for (ReportRow& row : result.rows) {
        if (row.hasSlice)
            row.slice = static_cast<double>(static_cast<long double>(row.shownAllocated) * scale / (allocated + 1));
    }
    SortReportRows(result.rows, sort, format);
    result.summaryLine = ReportSummaryLine(result.rows.size(), path, actual, allocated, excluded, result.unit, format);
}
