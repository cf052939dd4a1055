#pragma once

#include "format/LocaleFormat.h"
#include "format/ModifiedText.h"
#include "format/NumberFormat.h"
#include "report/ReportRow.h"
#include "report/RowText.h"
#include "support/Digits.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

// The locale the tests' rows are written in.
inline const LocaleFormat& UsFormat()
{
    static const LocaleFormat format(QLocale(QStringLiteral("en_US")));
    return format;
}

// Column c of a row as the report shows it in kilobytes, in en_US.
inline QString ShownText(const ReportRow& row, int column)
{
    return ReportRowText(row, column, DisplayUnit::kilobytes(), UsFormat());
}

// A report row with the name's bytes, the image and column texts 1 to 7 (missing
// ones empty): the row holds the numbers that make those texts in kilobytes and
// en_US (ShownText gives them back). The kind comes from the image (a folder
// without a time named like a summary row is that summary row), sizes and
// percentages from their digits, the time from an en_US Modified text read as
// local time, the mode from the attribute letters ("h" comes from the name).
inline ReportRow TestRow(const QByteArray& rawName, int image, QStringList columns)
{
    columns.resize(7);
    auto text = [&columns](int c) -> const QString& { return columns[c - 1]; };
    ReportRow row;
    row.rawName = rawName;
    const QString name = row.name();
    if (image == DocumentImage)
        row.kind = RowKind::file;
    else if (text(ModifiedColumn).isEmpty() && name == FilesRowName)
        row.kind = RowKind::files;
    else if (text(ModifiedColumn).isEmpty() && name == FreeSpaceRowName)
        row.kind = RowKind::freeSpace;
    else
        row.kind = RowKind::folder;
    row.shownActual = ParseDigits(text(ActualSizeColumn));
    row.shownAllocated = ParseDigits(text(AllocatedSizeColumn));
    row.setBytes(static_cast<long double>(row.shownActual) * 1024, static_cast<long double>(row.shownAllocated) * 1024);
    row.efficiency = static_cast<int32_t>(ParseDigits(text(EfficiencyColumn)));
    row.hasSlice = !text(SliceColumn).isEmpty();
    row.slice = static_cast<double>(ParseDigits(text(SliceColumn))) / 10;
    row.setVersion(text(VersionColumn));
    const QString& letters = text(AttributesColumn);
    row.hasMode = !letters.isEmpty();
    if (row.hasMode) {
        row.mode = letters.contains(QLatin1Char('s'))   ? S_IFLNK
                   : letters.contains(QLatin1Char('d')) ? S_IFDIR
                   : letters.contains(QLatin1Char('a')) ? S_IFREG
                                                        : 0;
        if (!letters.contains(QLatin1Char('r')))
            row.mode |= S_IWUSR;
    }
    if (const std::optional<int64_t> moment = ParseModified(text(ModifiedColumn), UsFormat())) {
        const QDateTime local(QDate::fromJulianDay(*moment / 86400),
                              QTime::fromMSecsSinceStartOfDay(static_cast<int>(*moment % 86400) * 1000));
        row.hasModified = true;
        row.modified = local.toSecsSinceEpoch();
    }
    return row;
}

// Columns 1 to 7 of a row as ShownText gives them.
inline QStringList ShownTexts(const ReportRow& row)
{
    QStringList texts;
    for (int c = ActualSizeColumn; c < ReportColumnCount; ++c)
        texts << ShownText(row, c);
    return texts;
}
