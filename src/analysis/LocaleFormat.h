#pragma once

#include "analysis/DateTimePattern.h"

#include <QChar>
#include <QCollator>
#include <QLocale>
#include <QString>
#include <QVector>

#include <optional>

// The user's locale as the program's texts need it: the two separators of the
// number renderings, the date and time formats of the Modified column, and the
// string collation of the sort. Built once (at start, or per test) and passed to
// whatever formats or compares; nothing reads the locale behind its back.
struct LocaleFormat {
    QLocale locale;
    QChar thousandsSeparator = QLatin1Char(',');
    QChar decimalSeparator = QLatin1Char('.');
    QString dateFormat;   // short date, always with a four-digit year
    QString timeFormat;   // long time, without a time-zone name
    QCollator collator;   // locale-aware, case-sensitive
    // The two formats compiled, when they are numeric (in the locale's own
    // digits); otherwise the locale's own routines write and read them.
    std::optional<DateTimePattern> datePattern;
    std::optional<DateTimePattern> timePattern;

    explicit LocaleFormat(const QLocale& locale = QLocale::system());
};
