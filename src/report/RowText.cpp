#include "report/RowText.h"

#include "analysis/FolderScan.h"
#include "analysis/LocaleFormat.h"
#include "analysis/ModifiedText.h"
#include "analysis/NumberFormat.h"

QString ReportRowText(const ReportRow& row, int column, const DisplayUnit& unit, const LocaleFormat& format)
{
    switch (column) {
    case colName:
        return row.name();
    case colActualSize:
        return SizeText(row.actualBytes(), unit, format);
    case colAllocatedSize:
        return SizeText(row.allocatedBytes(), unit, format);
    case colEfficiency:
        return FormatCount(row.efficiency, format) + QLatin1Char('%');
    case colSlice:
        return row.hasSlice ? FormatTenths(row.slice, format) + QLatin1Char('%') : QString();
    case colVersion:
        return row.version();
    case colModified:
        return row.hasModified ? FormatModified(static_cast<time_t>(row.modified), format) : QString();
    case colAttributes:
        return row.hasMode ? AttributeLetters(row.mode, row.rawName.startsWith('.')) : QString();
    default:
        return QString();
    }
}

void RoundReportRowSizes(ReportRow& row, const DisplayUnit& unit)
{
    const long double divisor = static_cast<long double>(unit.divisor);
    row.shownActual = RoundedNumber(row.actualBytes() / divisor, 0);
    row.shownAllocated = RoundedNumber(row.allocatedBytes() / divisor, 0);
}
