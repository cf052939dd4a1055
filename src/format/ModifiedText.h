#pragma once

#include <QString>
#include <QStringView>

#include "format/DateTimePattern.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

struct LocaleFormat;

// The Modified column: a file time in local time, the locale's short date, one
// blank and its long time; the blank and the time are left out at exactly midnight.
QString FormatModified(time_t secondsSinceEpoch, const LocaleFormat& format);
// The same text appended as UTF-8; nothing for a time the local clock cannot show.
void AppendModified(std::string& out, time_t secondsSinceEpoch, const LocaleFormat& format);

// Writes the Modified texts of many rows in one pass, the same as
// AppendModified: the offset from UTC of each hour of UTC time it meets is
// looked up once, and the date of the last day written is kept. One per thread
// and pass; the time zone must not change while it is used.
class ModifiedWriter {
public:
    explicit ModifiedWriter(const LocaleFormat& format);
    void append(std::string& out, time_t secondsSinceEpoch);

private:
    // The local clock's fields of `t`; false when it cannot show it.
    bool localFields(time_t t, DateTimeFields& fields);

    struct Hour {
        int64_t hour = std::numeric_limits<int64_t>::min(); // since the epoch, in UTC
        int64_t offset = 0; // seconds added to UTC through the whole hour
        bool even = false;  // one offset holds through the hour, leap seconds aside
    };
    const LocaleFormat& m_format;
    std::array<Hour, 64> m_hours{};
    int64_t m_day = -1; // the local day m_date shows
    std::string m_date;
    QString m_time;
};

// The moment a FormatModified text shows: local wall-clock seconds, comparable
// between times of one machine. Empty where the text is empty.
std::optional<int64_t> ModifiedMoment(time_t secondsSinceEpoch);

// Reads a text of FormatModified back as a moment (local wall-clock seconds,
// comparable between texts of the same format). Empty when it cannot be read.
std::optional<int64_t> ParseModified(QStringView text, const LocaleFormat& format);
