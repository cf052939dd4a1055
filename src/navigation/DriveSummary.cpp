#include "navigation/DriveSummary.h"

#include "analysis/LocaleFormat.h"
#include "analysis/NumberFormat.h"
#include "navigation/DriveList.h"

DriveSummaryTexts MakeDriveSummary(const QString& rootPath, bool available, int driveType,
                                   const DriveGeometry& geometry, const DisplayUnit& unit,
                                   const LocaleFormat& format)
{
    DriveSummaryTexts texts;
    texts.path = rootPath;
    if (!available) {
        texts.type = QStringLiteral("Unavailable");
        return texts;
    }
    texts.type = DriveTypeText(driveType);
    texts.clusterSize = FormatSize(geometry.clusterSize, format) + QStringLiteral(" bytes");
    texts.free = SizeText(geometry.freeBytes, unit, format);
    texts.used = SizeText(geometry.totalBytes - geometry.freeBytes, unit, format);
    texts.total = SizeText(geometry.totalBytes, unit, format);
    return texts;
}
