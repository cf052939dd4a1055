#pragma once

#include "analysis/LocaleFormat.h"
#include "analysis/ModifiedText.h"
#include "analysis/NumberFormat.h"
#include "report/ReportRow.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

// Gives a row made of texts the numbers those texts show, as the report would
// have made them: the kind from the image (a folder without a time named like
// a summary row is that summary row), sizes and percentages from their digits,
// the time from an en_US Modified text read as local time.
inline ReportRow WithNumbersOfTexts(ReportRow row, int image)
{
    if (image == imgDocument)
        row.kind = RowKind::file;
    else if (row.text(colModified).isEmpty() && row.name == FilesRowName)
        row.kind = RowKind::files;
    else if (row.text(colModified).isEmpty() && row.name == FreeSpaceRowName)
        row.kind = RowKind::freeSpace;
    else
        row.kind = RowKind::folder;
    row.shownActual = ParseDigits(row.text(colActualSize));
    row.shownAllocated = ParseDigits(row.text(colAllocatedSize));
    row.efficiency = static_cast<int32_t>(ParseDigits(row.text(colEfficiency)));
    row.hasSlice = !row.text(colSlice).isEmpty();
    row.shownSliceTenths = ParseDigits(row.text(colSlice));
    row.slice = static_cast<double>(row.shownSliceTenths) / 10;
    row.version = row.text(colVersion);
    row.hasMode = !row.text(colAttributes).isEmpty();
    static const LocaleFormat usFormat(QLocale(QStringLiteral("en_US")));
    if (const std::optional<int64_t> moment = ParseModified(row.text(colModified), usFormat)) {
        const QDateTime local(QDate::fromJulianDay(*moment / 86400),
                              QTime::fromMSecsSinceStartOfDay(static_cast<int>(*moment % 86400) * 1000));
        row.hasModified = true;
        row.modified = local.toSecsSinceEpoch();
    }
    return row;
}

// A report row with the name's bytes, the image and column texts 1 to 7 (missing
// ones empty), and the numbers its texts show.
inline ReportRow TestRow(const QByteArray& rawName, int image, QStringList columns)
{
    ReportRow row;
    row.rawName = rawName;
    row.name = QFile::decodeName(rawName);
    columns.resize(7);
    for (int c = 1; c <= 7; ++c)
        row.text(c) = columns[c - 1];
    return WithNumbersOfTexts(std::move(row), image);
}
