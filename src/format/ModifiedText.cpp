#include "format/ModifiedText.h"

#include "format/LocaleFormat.h"
#include "format/NumberFormat.h"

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

// The date of `f` in Qt's calendar. The fields count years as the C library
// does, 0 for the year before 1 (1 BC); Qt has no year 0 and calls it -1.
QDate qtDate(const DateTimeFields& f)
{
    return QDate(f.year > 0 ? f.year : f.year - 1, f.month, f.day);
}

std::optional<int64_t> momentOf(DateTimeFields f)
{
    if (f.pm == 0 && f.hour == 12)
        f.hour = 0;
    else if (f.pm == 1 && f.hour < 12)
        f.hour += 12;
    return momentOf(qtDate(f), QTime(f.hour, f.minute, f.second));
}

constexpr int64_t secondsPerHour = 3600;

int64_t floorDivide(int64_t a, int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// The proleptic Gregorian date and the time of day of `seconds` counted from
// 1970-01-01 00:00:00 of the same clock.
DateTimeFields civilFields(int64_t seconds)
{
    const int64_t days = floorDivide(seconds, secondsPerDay);
    const int64_t inDay = seconds - days * secondsPerDay;
    // Days to year, month and day, in eras of 400 years starting on 1 March.
    const int64_t z = days + 719468;
    const int64_t era = floorDivide(z, 146097);
    const int64_t dayOfEra = z - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return DateTimeFields{static_cast<int>(year), month, day, static_cast<int>(inDay / 3600),
                          static_cast<int>(inDay / 60 % 60), static_cast<int>(inDay % 60)};
}

bool sameFields(const DateTimeFields& a, const struct tm& b)
{
    return a.year == b.tm_year + 1900 && a.month == b.tm_mon + 1 && a.day == b.tm_mday && a.hour == b.tm_hour &&
           a.minute == b.tm_min && a.second == b.tm_sec;
}

// The local clock's fields of `t` as the C library works them out; false
// when it cannot show it.
bool systemFields(time_t t, DateTimeFields& fields)
{
    struct tm local {};
    if (!::localtime_r(&t, &local))
        return false;
    fields = DateTimeFields{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                            local.tm_hour,        local.tm_min,     local.tm_sec};
    return true;
}

// The date part: the locale's pattern, or its own routine. The pattern writes
// years from 1 on; an earlier year goes to the routine, which writes its sign
// as the locale does (its own minus sign, digits padded its own way).
void appendDate(std::string& out, const DateTimeFields& fields, const LocaleFormat& format)
{
    if (format.datePattern && fields.year > 0)
        return format.datePattern->write(out, fields);
    AppendUtf8(out, format.locale.toString(qtDate(fields), format.dateFormat));
}

// The blank and the time, left out at exactly midnight. `time` is a buffer.
void appendTime(std::string& out, const DateTimeFields& fields, const LocaleFormat& format, QString& time)
{
    if (fields.hour == 0 && fields.minute == 0 && fields.second == 0)
        return;
    out += ' ';
    if (format.timePattern)
        return format.timePattern->write(out, fields);
    time = format.locale.toString(QTime(fields.hour, fields.minute, fields.second), format.timeFormat);
    AppendUtf8(out, time);
}

int64_t dayOf(const DateTimeFields& fields) { return (int64_t(fields.year) * 16 + fields.month) * 32 + fields.day; }

} // namespace

void AppendModified(std::string& out, time_t secondsSinceEpoch, const LocaleFormat& format)
{
    DateTimeFields fields;
    if (!systemFields(secondsSinceEpoch, fields))
        return;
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
    const int64_t day = dayOf(fields);
    if (lastDate.day != day || lastDate.locale != format.locale || lastDate.format != format.dateFormat) {
        lastDate.day = -1; // until all three are set
        lastDate.text.clear();
        appendDate(lastDate.text, fields, format);
        lastDate.locale = format.locale;
        lastDate.format = format.dateFormat;
        lastDate.day = day;
    }
    out += lastDate.text;
    thread_local QString time;
    appendTime(out, fields, format, time);
}

ModifiedWriter::ModifiedWriter(const LocaleFormat& format)
    : m_format(format)
{
}

bool ModifiedWriter::localFields(time_t t, DateTimeFields& fields)
{
    constexpr int64_t farOff = int64_t(1) << 60; // no hour of such times is kept
    const int64_t hour = floorDivide(t, secondsPerHour);
    if (t < -farOff || t > farOff)
        return systemFields(t, fields);
    Hour& seen = m_hours[static_cast<size_t>(hour) % m_hours.size()];
    if (seen.hour != hour) {
        // The hour is even when the clock shows its first and its last second
        // at one offset: the fields of any second between are then plain
        // arithmetic. (Leap seconds make the arithmetic miss, and the hour is
        // then looked up second by second.)
        seen.hour = hour;
        seen.even = false;
        const time_t first = static_cast<time_t>(hour * secondsPerHour);
        const time_t last = first + (secondsPerHour - 1);
        struct tm a {}, b {};
        if (::localtime_r(&first, &a) && ::localtime_r(&last, &b) && a.tm_gmtoff == b.tm_gmtoff &&
            sameFields(civilFields(int64_t(first) + a.tm_gmtoff), a) &&
            sameFields(civilFields(int64_t(last) + b.tm_gmtoff), b)) {
            seen.offset = a.tm_gmtoff;
            seen.even = true;
        }
    }
    if (!seen.even)
        return systemFields(t, fields);
    fields = civilFields(int64_t(t) + seen.offset);
    return true;
}

void ModifiedWriter::append(std::string& out, time_t secondsSinceEpoch)
{
    DateTimeFields fields;
    if (!localFields(secondsSinceEpoch, fields))
        return;
    const int64_t day = dayOf(fields);
    if (day != m_day) {
        m_day = -1; // until the text is set
        m_date.clear();
        appendDate(m_date, fields, m_format);
        m_day = day;
    }
    out += m_date;
    appendTime(out, fields, m_format, m_time);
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
