#include "navigation/DriveSummary.h"

#include "format/LocaleFormat.h"
#include "format/NumberFormat.h"
#include "navigation/DriveList.h"
#include <QCoreApplication>

DriveSummaryTexts MakeDriveSummary(const QString& rootPath, bool available, int driveType,
                                   const DriveGeometry& geometry, const DisplayUnit& unit,
                                   const LocaleFormat& format)
{
    DriveSummaryTexts texts;
    texts.path = rootPath;
    if (!available) {
        texts.type = QCoreApplication::translate("Drive", "Unavailable");
        return texts;
    }
    texts.type = DriveTypeText(driveType);
    texts.clusterSize = QCoreApplication::translate("Drive", "%1 bytes").arg(FormatSize(geometry.clusterSize, format));
    texts.free = SizeText(geometry.availableBytes, unit, format);
    texts.used = SizeText(geometry.totalBytes - geometry.freeBytes, unit, format);
    texts.total = SizeText(geometry.totalBytes, unit, format);
    return texts;
}
