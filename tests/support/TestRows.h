#pragma once

#include "analysis/ReportRow.h"

#include <QFile>
#include <QStringList>

// A report row with the name's bytes, the image and column texts 1 to 7 (missing
// ones empty).
inline ReportRow TestRow(const QByteArray& rawName, int image, QStringList columns)
{
    ReportRow row;
    row.rawName = rawName;
    row.name = QFile::decodeName(rawName);
    row.imageIndex = image;
    columns.resize(7);
    for (int c = 1; c <= 7; ++c)
        row.text(c) = columns[c - 1];
    return row;
}
