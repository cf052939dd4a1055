#include "analysis/LocaleFormat.h"

#include <QRegularExpression>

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

} // namespace

LocaleFormat::LocaleFormat(const QLocale& loc)
    : locale(loc)
    , thousandsSeparator(firstOr(loc.groupSeparator(), ','))
    , decimalSeparator(firstOr(loc.decimalPoint(), '.'))
    , dateFormat(withFullYear(loc.dateFormat(QLocale::ShortFormat)))
    , timeFormat(withoutTimeZone(loc.timeFormat(QLocale::LongFormat)))
    , collator(loc)
{
    collator.setCaseSensitivity(Qt::CaseSensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    // The compiled patterns also read the texts back: the locale's own reader
    // fails on some of its own texts (the PM texts of as_IN, for one).
    datePattern = DateTimePattern::compile(dateFormat, loc.amText(), loc.pmText(), loc.zeroDigit());
    timePattern = DateTimePattern::compile(timeFormat, loc.amText(), loc.pmText(), loc.zeroDigit());
    if (!datePattern || !timePattern) {
        datePattern.reset();
        timePattern.reset();
    }
}
