#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>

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

// One entry of the report. Rows hold texts only: whoever needs a number reads
// it back out of the text (ParseDigits, ParseDecimal, ParseModified).
struct ReportRow {
    QByteArray rawName;            // the name's bytes as listed: opened, drilled into, saved
    QString name;                  // the caption shown (rawName decoded for display)
    std::array<QString, 7> texts;  // column texts 1 to 7
    int imageIndex = imgClosedFolder;

    // Column text c, c = 1 to 7.
    const QString& text(int c) const { return texts[static_cast<size_t>(c - 1)]; }
    QString& text(int c) { return texts[static_cast<size_t>(c - 1)]; }
    bool isFile() const { return imageIndex == imgDocument; }
};

using ReportRows = QVector<ReportRow>;

inline const QString FilesRowName = QStringLiteral("(Files)");
inline const QString FreeSpaceRowName = QStringLiteral("(Free Space)");
