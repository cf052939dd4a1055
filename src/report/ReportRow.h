#pragma once

#include "analysis/UnreadFolders.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

#include <cstdint>
#include <ctime>

// Indexes into the eight 16-by-16 images shared by the tree and the report list.
enum ImageIndex : int {
    imgClosedFolder = 0,
    imgOpenFolder = 1,
    imgDocument = 2,
    imgComputer = 3,
    imgHardDisk = 4,
    imgFloppy = 5,
    imgCdRom = 6,
    imgNetwork = 7,
};

// Column indexes of the report.
enum ReportColumn : int {
    colName = 0,
    colActualSize = 1,
    colAllocatedSize = 2,
    colEfficiency = 3,
    colSlice = 4,
    colVersion = 5,
    colModified = 6,
    colAttributes = 7,
    ReportColumnCount = 8,
};

// What a report row stands for. A real folder that happens to be called
// "(Files)" is still a folder.
enum class RowKind : quint8 {
    folder,
    file,
    files,     // the folder's own files summed into one "(Files)" row
    freeSpace, // the drive's free space, "(Free Space)"
};

// One entry of the report, as numbers: its texts are made from them when they
// are shown or written (ReportRowText), for the unit the rows were made with.
// Sorting and charts read the numbers; the "shown" ones are rounded as the texts
// show them, so that rows whose texts read alike compare alike.
struct ReportRow {
    // Laid out so that the flags and small numbers share the padding: a
    // folder of many entries holds one row per entry.
    QByteArray rawName;            // the name's bytes as listed: opened, drilled into, saved
    RowKind kind = RowKind::folder;
    bool hasSlice = false;         // the free space takes no slice
    bool hasModified = false;      // false for the summary rows and where the source knows no time
    bool hasMode = false;          // false for the summary rows and where the source knows no mode
    int32_t efficiency = 100;      // percent
    long double actualBytes = 0;   // exact byte sums
    long double allocatedBytes = 0;
    int64_t shownActual = 0;       // sizes in whole display units, as the texts show them
    int64_t shownAllocated = 0;
    double slice = 0;              // share of the allocated total, percent
    int64_t shownSliceTenths = 0;  // the slice in tenths of a percent, as its text shows it
    int64_t modified = 0;          // seconds since the epoch
    unsigned mode = 0;             // st_mode
    QString version;               // the product version of a file, when asked for
    UnreadFolders unread;          // what of a folder's subtree could not be read

    // The caption shown: rawName decoded for display, made when asked for.
    QString name() const { return QFile::decodeName(rawName); }
    bool isFile() const { return kind == RowKind::file; }
    bool isSummary() const { return kind == RowKind::files || kind == RowKind::freeSpace; }
    int imageIndex() const { return kind == RowKind::file ? imgDocument : imgClosedFolder; }
};

using ReportRows = QVector<ReportRow>;

inline const QString FilesRowName = QStringLiteral("(Files)");
inline const QString FreeSpaceRowName = QStringLiteral("(Free Space)");
