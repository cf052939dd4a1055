#include "analysis/ModifiedText.h"

#include "analysis/LocaleFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <time.h>

namespace {

constexpr int64_t secondsPerDay = 86400;

std::optional<int64_t> momentOf(const QDate& date, const QTime& time)
{
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return date.toJulianDay() * secondsPerDay + time.msecsSinceStartOfDay() / 1000;
}

std::optional<int64_t> momentOf(DateTimeFields f)
{
    if (f.pm == 0 && f.hour == 12)
        f.hour = 0;
    else if (f.pm == 1 && f.hour < 12)
        f.hour += 12;
    return momentOf(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second));
}

} // namespace

QString FormatModified(time_t secondsSinceEpoch, const LocaleFormat& format)
{
    struct tm local {};
    if (!::localtime_r(&secondsSinceEpoch, &local))
        return QString();
    const bool midnight = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0;
    if (format.datePattern) {
        const DateTimeFields fields{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                    local.tm_hour,        local.tm_min,     local.tm_sec};
        QString text;
        text.reserve(24);
        format.datePattern->write(text, fields);
        if (!midnight) {
            text += QLatin1Char(' ');
            format.timePattern->write(text, fields);
        }
        return text;
    }
    // The locale's own routine is slow, and the files of a folder share few
    // days: each thread keeps the last date it wrote, for the locale and
    // format it wrote it in.
    thread_local struct {
        QLocale locale;
        QString format;
        int64_t julianDay = 0;
        QString text;
    } lastDate;
    const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    if (lastDate.text.isEmpty() || lastDate.julianDay != date.toJulianDay() || lastDate.locale != format.locale ||
        lastDate.format != format.dateFormat) {
        lastDate.text = format.locale.toString(date, format.dateFormat);
        lastDate.julianDay = date.toJulianDay();
        lastDate.locale = format.locale;
        lastDate.format = format.dateFormat;
    }
    QString text = lastDate.text;
    if (!midnight) {
        text += QLatin1Char(' ');
        text += format.locale.toString(QTime(local.tm_hour, local.tm_min, local.tm_sec), format.timeFormat);
    }
    return text;
}

std::optional<int64_t> ModifiedMoment(time_t secondsSinceEpoch)
{
    struct tm local {};
    if (!::localtime_r(&secondsSinceEpoch, &local))
        return std::nullopt;
    return momentOf(DateTimeFields{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                   local.tm_hour,        local.tm_min,     local.tm_sec});
}

std::optional<int64_t> ParseModified(QStringView text, const LocaleFormat& format)
{
    if (text.isEmpty())
        return std::nullopt;

    if (format.datePattern) {
        DateTimeFields fields;
        qsizetype pos = 0;
        if (format.datePattern->read(text, pos, fields)) {
            if (pos == text.size())
                return momentOf(fields);
            if (text[pos] == QLatin1Char(' ')) {
                ++pos;
                if (format.timePattern->read(text, pos, fields) && pos == text.size())
                    return momentOf(fields);
            }
        }
    }

    // The locale's own reader, for formats with names and for anything the quick one refused.
    const QString full = text.toString();
    const QDateTime dateTime = format.locale.toDateTime(full, format.dateFormat + QLatin1Char(' ') + format.timeFormat);
    if (dateTime.isValid())
        return momentOf(dateTime.date(), dateTime.time());
    const QDate date = format.locale.toDate(full, format.dateFormat);
    if (date.isValid())
        return momentOf(date, QTime(0, 0));
    return std::nullopt;
}
