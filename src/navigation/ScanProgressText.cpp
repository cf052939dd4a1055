/*
 * Builds the status texts of a scan: the progress line of each entry, the message for an
 * unreadable folder, the counts of items, size and time, and their joined form. ScanProgressText
 * translates the prefixes and adds the folder path once, in its constructor, so each progress call
 * only appends a decoded entry name. ScanCountsText uses ShortSizeText for the allocated size, and
 * ScanningText joins a progress text and a counts text with scanningSeparator.
 */
#include "navigation/ScanProgressText.h"

#include "format/LocaleFormat.h"
#include "format/NumberFormat.h"
#include "scan/FolderScan.h"
#include "scan/walk/ScanCounters.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <iterator>

ScanProgressText::ScanProgressText(const QByteArray& folderPath)
{
    const QString shown = DisplayPath(folderPath);
    m_listing = QCoreApplication::translate("Scan", "Scanning items in ") + shown;
    m_entry = QCoreApplication::translate("Scan", "Scanning ") + shown;
}

QString ScanProgressText::operator()(const ScanProgress& progress) const
{
    // An empty name means the folder's listing is still being read and no entry has been reached.
    if (progress.name.isEmpty())
        return m_listing;
    return m_entry + QFile::decodeName(progress.name);
}

QString ScanProgressText::subfolder(const QByteArray& name) const
{
    return m_entry + QFile::decodeName(name) + QLatin1Char('/');
}

QString CannotReadText(const QByteArray& folderPath, int error)
{
    QString shown = DisplayPath(folderPath);
    // Drops the final slash of the shown path, except when the path is "/" alone.
    if (shown.size() > 1 && shown.endsWith(QLatin1Char('/')))
        shown.chop(1);
    return QCoreApplication::translate("Scan", "cannot read '%1': %2")
        .arg(shown, QString::fromLocal8Bit(std::strerror(error)));
}

QString ShortSizeText(uint64_t bytes, const LocaleFormat& format)
{
    if (bytes < 1024)
        return FormatWhole(static_cast<double>(bytes), format) + QStringLiteral(" B");
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    long double value = static_cast<long double>(bytes) / 1024;
    size_t unit = 0;
    for (;;) {
        // A tenth from 100 on: what rounds to 100.0 shows as 100.
        const int decimals = RoundedNumber(value, 1) < 1000 ? 1 : 0;
        // A value that rounds up to 1,024 of a unit shows as 1.0 of the next.
        const bool fits = RoundedNumber(value, decimals) < (decimals == 1 ? 10240 : 1024);
        // Example: 1,048,320 bytes is 1023.75 KB, which rounds to 1024 whole KB and does not fit,
        // so it is divided again and shows as 1.0 MB.
        if (fits || unit + 1 == std::size(units))
            return FormatNumberExactly(value, decimals, format) + QLatin1Char(' ') + QLatin1String(units[unit]);
        value /= 1024;
        ++unit;
    }
}

QString ScanCountsText(const ScanFigures& figures, int64_t elapsedMs, const LocaleFormat& format)
{
    const QString count = FormatWhole(static_cast<double>(figures.entries), format);
    const QString items = figures.entries == 1 ? QCoreApplication::translate("Scan", "%1 item").arg(count)
                                               : QCoreApplication::translate("Scan", "%1 items").arg(count);
    QLocale digits = format.locale;
    // Group separators are turned off so the hours read as plain digits.
    digits.setNumberOptions(QLocale::OmitGroupSeparator);
    auto twoDigits = [&digits](int64_t n) {
        const QString text = digits.toString(static_cast<qlonglong>(n));
        // Pads with the locale's own zero digit, so 7 seconds reads "07" in Latin digits.
        return n < 10 ? digits.zeroDigit() + text : text;
    };
    // A negative elapsed time counts as zero. Example: 3,723,000 ms is 3,723 s, or 1 hour, which
    // gives "1:02:03"; 125,000 ms gives "2:05" with unpadded minutes.
    const int64_t seconds = std::max<int64_t>(elapsedMs, 0) / 1000;
    const int64_t hours = seconds / 3600;
    QString elapsed = hours > 0 ? digits.toString(static_cast<qlonglong>(hours)) + QLatin1Char(':') + twoDigits(seconds / 60 % 60)
                                : digits.toString(static_cast<qlonglong>(seconds / 60));
    elapsed += QLatin1Char(':') + twoDigits(seconds % 60);
    return items + QStringLiteral(", ") + ShortSizeText(figures.allocated, format) + QStringLiteral(", ") + elapsed;
}

QString ScanningText(const QString& reached, const QString& counts)
{
    QString text = reached;
    text += scanningSeparator;
    text += counts;
    return text;
}
