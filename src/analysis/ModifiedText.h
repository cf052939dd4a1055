#pragma once

#include <QString>
#include <QStringView>

#include <ctime>
#include <optional>
#include <string>

struct LocaleFormat;

// The Modified column: a file time in local time, the locale's short date, one
// blank and its long time; the blank and the time are left out at exactly midnight.
QString FormatModified(time_t secondsSinceEpoch, const LocaleFormat& format);
// The same text appended as UTF-8; nothing for a time the local clock cannot show.
void AppendModified(std::string& out, time_t secondsSinceEpoch, const LocaleFormat& format);

// The moment a FormatModified text shows: local wall-clock seconds, comparable
// between times of one machine. Empty where the text is empty.
std::optional<int64_t> ModifiedMoment(time_t secondsSinceEpoch);

// Reads a text of FormatModified back as a moment (local wall-clock seconds,
// comparable between texts of the same format). Empty when it cannot be read.
std::optional<int64_t> ParseModified(QStringView text, const LocaleFormat& format);
