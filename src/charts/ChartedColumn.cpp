#include "charts/ChartedColumn.h"

#include "format/LocaleFormat.h"
#include "charts/ChartSource.h"
#include "report/RowText.h"

#include <QCoreApplication>

#include <cstdlib>

int ChartedColumn(int sortColumn)
{
    switch (sortColumn) {
    case colActualSize:
    case colAllocatedSize:
    case colEfficiency:
    case colSlice:
        return sortColumn;
    default:
        return colActualSize;
    }
}

QString ChartTitleWord(int sortColumn)
{
    switch (ChartedColumn(sortColumn)) {
    case colAllocatedSize: return QCoreApplication::translate("Chart", "Allocated size");
    case colEfficiency: return QCoreApplication::translate("Chart", "Allocation efficiency");
    case colSlice: return QCoreApplication::translate("Chart", "Allocation slice");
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
    case colActualSize: return row.shownActual;
    case colAllocatedSize: return row.shownAllocated;
    case colEfficiency: return std::abs(static_cast<int64_t>(row.efficiency));
    case colSlice: return row.shownSliceTenths();
    default: return 0;
    }
}

QString ChartValueText(const ChartSource& source, const ReportRow& row, int chartedColumn)
{
    if (source.format)
        return ReportRowText(row, chartedColumn, source.unit, *source.format);
    static const LocaleFormat systemFormat(QLocale::system());
    return ReportRowText(row, chartedColumn, source.unit, systemFormat);
}
