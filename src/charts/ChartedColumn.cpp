/*
 * Derives what the bar and pie charts show from the sort column: the charted column, the title,
 * each row's number and each row's shown text. ChartTitleWord goes through ChartedColumn, so a
 * report sorted by a text column charts and titles actual sizes. ChartValue and ChartValueText
 * take a column already chosen.
 */
#include "charts/ChartedColumn.h"

#include "format/LocaleFormat.h"
#include "charts/ChartSource.h"
#include "report/RowText.h"

#include <QCoreApplication>

#include <cstdlib>

int ChartedColumn(int sortColumn)
{
    switch (sortColumn) {
    case ActualSizeColumn:
    case AllocatedSizeColumn:
    case EfficiencyColumn:
    case SliceColumn:
        return sortColumn;
    default:
        return ActualSizeColumn;
    }
}

QString ChartTitleWord(int sortColumn)
{
    switch (ChartedColumn(sortColumn)) {
    case AllocatedSizeColumn: return QCoreApplication::translate("Chart", "Allocated size");
    case EfficiencyColumn: return QCoreApplication::translate("Chart", "Allocation efficiency");
    case SliceColumn: return QCoreApplication::translate("Chart", "Allocation slice");
    default: return QCoreApplication::translate("Chart", "Actual size");
    }
}

QString ChartTitle(int sortColumn, const QString& nodeText)
{
    return QCoreApplication::translate("Chart", "%1 of %2").arg(ChartTitleWord(sortColumn), nodeText);
}

int64_t ChartValue(const ReportRow& row, int chartedColumn)
{
    switch (chartedColumn) {
    case ActualSizeColumn: return row.shownActual;
    case AllocatedSizeColumn: return row.shownAllocated;
    // The efficiency is charted by its magnitude, so -125 and 125 both give 125.
    case EfficiencyColumn: return std::abs(static_cast<int64_t>(row.efficiency));
    case SliceColumn: return row.shownSliceTenths();
    // Any column other than the four numeric ones charts as 0, so callers pass a column that
    // ChartedColumn has chosen.
    default: return 0;
    }
}

QString ChartValueText(const ChartSource& source, const ReportRow& row, int chartedColumn)
{
    if (source.format)
        return ReportRowText(row, chartedColumn, source.unit, *source.format);
    // Without a given format, a LocaleFormat of the system locale is built on the first such call
    // and reused by every later one.
    static const LocaleFormat systemFormat(QLocale::system());
    return ReportRowText(row, chartedColumn, source.unit, systemFormat);
}
