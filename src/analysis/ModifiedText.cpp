#include "analysis/ModifiedText.h"

#include "analysis/LocaleFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

constexpr int64_t secondsPerDay = 86400;

int64_t momentOf(const QDate& date, const QTime& time)
{
    return date.toJulianDay() * secondsPerDay + time.msecsSinceStartOfDay() / 1000;
}

// A reader for the numeric date and time formats that locales use for short dates
// and long times. Sorting by Modified reads every row's text, so this avoids the
// general (and much slower) locale parser; formats with month or day names fall
// back to it.
class FastReader {
public:
    FastReader(QStringView text, const LocaleFormat& format) : m_text(text), m_format(format) {}

    // Reads `pattern` at the current position; false if the text does not fit it.
    bool read(QStringView pattern)
    {
        qsizetype i = 0;
        while (i < pattern.size()) {
            const QChar c = pattern[i];
            if (c == QLatin1Char('\'')) { // quoted literal, '' is a quote
                qsizetype j = i + 1;
                while (j < pattern.size()) {
                    if (pattern[j] == QLatin1Char('\'')) {
                        if (j + 1 < pattern.size() && pattern[j + 1] == QLatin1Char('\'')) {
                            if (!literal(QLatin1Char('\'')))
                                return false;
                            j += 2;
                            continue;
                        }
                        break;
                    }
                    if (!literal(pattern[j]))
                        return false;
                    ++j;
                }
                i = j + 1;
                continue;
            }
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern[i + run] == c)
                ++run;
            // "AP", "ap" and "Ap" are one AM/PM field
            if ((c == QLatin1Char('A') || c == QLatin1Char('a')) && run == 1 && i + 1 < pattern.size()
                && (pattern[i + 1] == QLatin1Char('P') || pattern[i + 1] == QLatin1Char('p')))
                run = 2;
            if (!field(c, run))
                return false;
            i += run;
        }
        return true;
    }

    bool atEnd() const { return m_pos == m_text.size(); }
    bool literal(QChar c)
    {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::optional<int64_t> moment() const
    {
        int hour = m_hour;
        if (m_pm == 0 && hour == 12)
            hour = 0;
        else if (m_pm == 1 && hour < 12)
            hour += 12;
        const QDate date(m_year, m_month, m_day);
        const QTime time(hour, m_minute, m_second);
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        return momentOf(date, time);
    }

private:
    bool number(int maxDigits, int& out)
    {
        int value = 0;
        int n = 0;
        while (n < maxDigits && m_pos < m_text.size() && m_text[m_pos].isDigit()) {
            value = value * 10 + m_text[m_pos].digitValue();
            ++m_pos;
            ++n;
        }
        if (n == 0)
            return false;
        out = value;
        return true;
    }

    bool field(QChar c, qsizetype run)
    {
        switch (c.unicode()) {
        case u'y':
            return run == 4 && number(4, m_year);
        case u'M':
            return run <= 2 && number(2, m_month);
        case u'd':
            return run <= 2 && number(2, m_day);
        case u'h':
        case u'H':
            return run <= 2 && number(2, m_hour);
        case u'm':
            return run <= 2 && number(2, m_minute);
        case u's':
            return run <= 2 && number(2, m_second);
        case u'A':
        case u'a':
            return amPm();
        default:
            for (qsizetype k = 0; k < run; ++k)
                if (!literal(c))
                    return false;
            return true;
        }
    }

    bool amPm()
    {
        const QStringView rest = m_text.mid(m_pos);
        const QString am = m_format.locale.amText();
        const QString pm = m_format.locale.pmText();
        if (!am.isEmpty() && rest.startsWith(am, Qt::CaseInsensitive)) {
            m_pos += am.size();
            m_pm = 0;
            return true;
        }
        if (!pm.isEmpty() && rest.startsWith(pm, Qt::CaseInsensitive)) {
            m_pos += pm.size();
            m_pm = 1;
            return true;
        }
        return false;
    }

    QStringView m_text;
    const LocaleFormat& m_format;
    qsizetype m_pos = 0;
    int m_year = 0, m_month = 0, m_day = 0, m_hour = 0, m_minute = 0, m_second = 0;
    int m_pm = -1; // -1: no AM/PM field, 0: AM, 1: PM
};

bool hasNamedFields(const QString& format)
{
    return format.contains(QLatin1String("MMM")) || format.contains(QLatin1String("ddd"));
}

} // namespace

QString FormatModified(time_t secondsSinceEpoch, const LocaleFormat& format)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::LocalTime);
    const QDate date = local.date();
    const QTime time = local.time();
    QString text = format.locale.toString(date, format.dateFormat);
    if (time != QTime(0, 0, 0)) {
        text += QLatin1Char(' ');
        text += format.locale.toString(time, format.timeFormat);
    }
    return text;
}

std::optional<int64_t> ParseModified(QStringView text, const LocaleFormat& format)
{
    if (text.isEmpty())
        return std::nullopt;

    if (!hasNamedFields(format.dateFormat) && !hasNamedFields(format.timeFormat)) {
        FastReader reader(text, format);
        if (reader.read(format.dateFormat)) {
            if (reader.atEnd())
                return reader.moment();
            if (reader.literal(QLatin1Char(' ')) && reader.read(format.timeFormat) && reader.atEnd())
                return reader.moment();
        }
    }

    // The general reader, for formats with names and for anything the fast one refused.
    const QString full = text.toString();
    const QDateTime dateTime = format.locale.toDateTime(full, format.dateFormat + QLatin1Char(' ') + format.timeFormat);
    if (dateTime.isValid())
        return momentOf(dateTime.date(), dateTime.time());
    const QDate date = format.locale.toDate(full, format.dateFormat);
    if (date.isValid())
        return momentOf(date, QTime(0, 0));
    return std::nullopt;
}
