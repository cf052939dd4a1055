#include "charts/ChartedColumn.h"

#include "analysis/NumberFormat.h"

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
    case colAllocatedSize: return QStringLiteral("Allocated size");
    case colEfficiency: return QStringLiteral("Allocation efficiency");
    case colSlice: return QStringLiteral("Allocation slice");
    default: return QStringLiteral("Actual size");
    }
}

QString ChartTitle(int sortColumn, const QString& nodeText)
{
    return ChartTitleWord(sortColumn) + QStringLiteral(" of ") + nodeText;
}

int64_t ChartValue(const ReportRow& row, int chartedColumn)
{
    return ParseDigits(row.text(chartedColumn));
}
