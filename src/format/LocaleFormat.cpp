#include "format/LocaleFormat.h"

#include <QRegularExpression>

#include <iterator>

namespace {

QChar firstOr(const QString& text, char fallback)
{
    return text.isEmpty() ? QLatin1Char(fallback) : text.front();
}

// A two-digit year cannot be read back in the right century (a file of 1999
// would sort after one of 2001), so the short date always carries four digits.
QString withFullYear(QString format)
{
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    return format.replace(shortYear, QStringLiteral("yyyy"));
}

// The time-zone name ("t", "tt", ...) is not part of a file's time: drop it
// together with the blank that separates it from the rest.
QString withoutTimeZone(QString format)
{
    // Some locales put the zone in brackets ("H:mm:ss (t)"): they go with it.
    static const QRegularExpression zone(
        QStringLiteral("\\s*(\\(\\s*t+\\s*\\)|\\[\\s*t+\\s*\\]|(?<![A-Za-z])t+(?![A-Za-z]))\\s*"));
    return format.replace(zone, QString()).trimmed();
}

// Qt writes the day-period field "B" of a CLDR pattern (zh_TW's "Bh:mm:ss")
// as a literal letter. Qt knows no day periods but AM and PM, so the field
// becomes the AM/PM field ("AP"), which also makes "h" count hours from 1 to
// 12 as the day period does. Quoted text stays as it is.
QString withDayPeriodAsAmPm(const QString& format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] == QLatin1Char('\'')) {
            quoted = !quoted; // '' inside or outside quotes flips twice
        } else if (!quoted && format[i] == QLatin1Char('B')) {
            while (i < format.size() && format[i] == QLatin1Char('B'))
                ++i;
            out += QLatin1String("AP");
            continue;
        }
        out += format[i++];
    }
    return out;
}

// Whether the collator's keys order texts as their UTF-8 bytes. The C locale
// has no collation rules: its keys are said to be the texts' UTF-8 bytes, and
// these pairs (upper case before lower, code points beyond 16 bits after the
// last ones below) show that they do.
bool collatesAsUtf8Bytes(const QCollator& collator)
{
    if (collator.locale().language() != QLocale::C)
        return false;
    const QString ordered[] = {QStringLiteral("B"), QStringLiteral("B0"), QStringLiteral("a"),
                               QStringLiteral("z"), QString(QChar(0xe9)), QString(QChar(0xff61)),
                               QString::fromUcs4(U"\U00010000")};
    for (size_t i = 1; i < std::size(ordered); ++i)
        if (collator.sortKey(ordered[i - 1]).compare(collator.sortKey(ordered[i])) >= 0)
            return false;
    return true;
}

} // namespace

LocaleFormat::LocaleFormat(const QLocale& loc)
    : locale(loc)
    , thousandsSeparator(firstOr(loc.groupSeparator(), ','))
    , decimalSeparator(firstOr(loc.decimalPoint(), '.'))
    , thousandsSeparatorUtf8(QString(thousandsSeparator).toUtf8())
    , decimalSeparatorUtf8(QString(decimalSeparator).toUtf8())
    , dateFormat(withFullYear(loc.dateFormat(QLocale::ShortFormat)))
    , timeFormat(withDayPeriodAsAmPm(withoutTimeZone(loc.timeFormat(QLocale::LongFormat))))
    , collator(loc)
{
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    bytewiseCollation = collatesAsUtf8Bytes(collator);
    // The compiled patterns also read the texts back: the locale's own reader
    // fails on some of its own texts (the PM texts of as_IN, for one).
    datePattern = DateTimePattern::compile(dateFormat, loc.amText(), loc.pmText(), loc.zeroDigit());
    timePattern = DateTimePattern::compile(timeFormat, loc.amText(), loc.pmText(), loc.zeroDigit());
}
