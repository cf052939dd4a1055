#pragma once

#include "format/DateTimePattern.h"

#include <QByteArray>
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
    QByteArray thousandsSeparatorUtf8; // the two as UTF-8, for texts written as bytes
    QByteArray decimalSeparatorUtf8;
    QString dateFormat;   // short date, always with a four-digit year
    QString timeFormat;   // long time, without a time-zone name, a day period as AM/PM
    QCollator collator;   // locale-aware, case-sensitive
    // True when the collator's keys order texts as their UTF-8 bytes (the C
    // locale): the sort then compares the bytes without making keys.
    bool bytewiseCollation = false;
    // The two formats compiled, each when it is numeric (in the locale's own
    // digits); otherwise the locale's own routines write it. Texts are read
    // back the quick way only when both compiled.
    std::optional<DateTimePattern> datePattern;
    std::optional<DateTimePattern> timePattern;

    explicit LocaleFormat(const QLocale& locale = QLocale::system());
};
