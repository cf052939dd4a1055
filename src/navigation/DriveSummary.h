#pragma once

#include "scan/DriveGeometry.h"

#include <QString>

#include <cstdint>
#include <optional>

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

// What an opened scan export says of itself.
struct ImportFacts {
    QString file;                     // the file it was read from
    QByteArray program;               // the program that wrote it; empty when unsaid
    QByteArray version;               // and its version
    std::optional<int64_t> timestamp; // when it was written, Unix seconds
    QByteArray topPath;               // the folder it holds, ending in "/"
    uint64_t clusterSize = 0;         // the cluster size its allocated sizes use
    bool clusterAssumed = false;      // the export did not say: a default was taken
};

// The five value texts of the summary of an opened export.
struct ImportSummaryTexts {
    QString file;
    QString writer;      // "ncdu 1.19"; "Unknown" when unsaid
    QString written;     // its date and time as the Modified column shows them; empty when unsaid
    QString topPath;
    QString clusterSize; // "4,096 bytes", with " (assumed)" when the export did not say
};

ImportSummaryTexts MakeImportSummary(const ImportFacts& facts, const LocaleFormat& format);

// The disk summary of the drive at `rootPath`: when its geometry was read
// (`available`), the type and the figures; otherwise "Unavailable" and empty figures.
DriveSummaryTexts MakeDriveSummary(const QString& rootPath, bool available, int driveType,
                                   const DriveGeometry& geometry, const DisplayUnit& unit,
                                   const LocaleFormat& format);
