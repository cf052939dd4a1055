#include "analysis/ModifiedText.h"

#include "analysis/LocaleFormat.h"
#include "analysis/NumberFormat.h"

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

void AppendModified(std::string& out, time_t secondsSinceEpoch, const LocaleFormat& format)
{
    struct tm local {};
    if (!::localtime_r(&secondsSinceEpoch, &local))
        return;
    const DateTimeFields fields{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour,        local.tm_min,     local.tm_sec};
    // The files of a folder share few days, and the locale's own routine is
    // slow: each thread keeps the last date it wrote, for the locale and
    // format it wrote it in. The text depends on the local date alone, so the
    // time zone may change between calls.
    thread_local struct {
        QLocale locale;
        QString format;
        int64_t day = -1;
        std::string text;
    } lastDate;
    const int64_t day = (int64_t(fields.year) * 16 + fields.month) * 32 + fields.day;
    if (lastDate.day != day || lastDate.locale != format.locale || lastDate.format != format.dateFormat) {
        QString text;
        if (format.datePattern)
            format.datePattern->write(text, fields);
        else
            text = format.locale.toString(QDate(fields.year, fields.month, fields.day), format.dateFormat);
        lastDate.day = -1; // until all three are set
        lastDate.text.clear();
        AppendUtf8(lastDate.text, text);
        lastDate.locale = format.locale;
        lastDate.format = format.dateFormat;
        lastDate.day = day;
    }
    out += lastDate.text;
    if (local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0)
        return; // the blank and the time are left out at exactly midnight
    out += ' ';
    thread_local QString time;
    time.resize(0); // keeps its memory
    if (format.timePattern)
        format.timePattern->write(time, fields);
    else
        time = format.locale.toString(QTime(fields.hour, fields.minute, fields.second), format.timeFormat);
    AppendUtf8(out, time);
}

QString FormatModified(time_t secondsSinceEpoch, const LocaleFormat& format)
{
    std::string text;
    AppendModified(text, secondsSinceEpoch, format);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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

    if (format.datePattern && format.timePattern) {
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
