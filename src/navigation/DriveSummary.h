#pragma once

#include "scan/DriveGeometry.h"

#include <QString>

struct DisplayUnit;
struct LocaleFormat;

// The six value texts of the disk summary.
struct DriveSummaryTexts {
    QString path;        // the drive's root path
    QString type;        // DriveTypeText, or "Unavailable"
    QString clusterSize; // "4,096 bytes"
    QString total;       // sizes in the display unit
    QString used;
    QString free;
};

// The disk summary of the drive at `rootPath`: when its geometry was read
// (`available`), the type and the figures; otherwise "Unavailable" and empty figures.
DriveSummaryTexts MakeDriveSummary(const QString& rootPath, bool available, int driveType,
                                   const DriveGeometry& geometry, const DisplayUnit& unit,
                                   const LocaleFormat& format);
