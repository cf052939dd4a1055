#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string>

struct LocaleFormat;

// The program-wide unit of every size text: divisor and suffix change together.
struct DisplayUnit {
    double divisor = 1024;
    QString suffix = QStringLiteral("KB");

    static DisplayUnit kilobytes() { return {1024, QStringLiteral("KB")}; }
    static DisplayUnit megabytes() { return {1048576, QStringLiteral("MB")}; }
    bool operator==(const DisplayUnit&) const = default;
};

// The number renderings: the value's decimal expansion to 18 significant digits,
// cut after 0 or 1 decimals with a half going away from zero, thousands grouped.
QString FormatSize(long double value, const LocaleFormat& format);
QString FormatWhole(double value, const LocaleFormat& format);
QString FormatCount(int32_t value, const LocaleFormat& format);

// The rule worked out through the decimal expansion in every case: the reference
// the renderings above agree with (they take a quicker way where it cannot differ).
QString FormatNumberExactly(long double value, int decimals, const LocaleFormat& format);

// A byte count as a size text: FormatSize(bytes / divisor) followed at once by the suffix.
QString SizeText(long double bytes, const DisplayUnit& unit, const LocaleFormat& format);

// The same texts appended as UTF-8, for writers that fill a block of bytes:
// a rendering with 0 or 1 decimals, and a size text.
void AppendNumberText(std::string& out, long double value, int decimals, const LocaleFormat& format);
void AppendSizeText(std::string& out, long double bytes, const DisplayUnit& unit, const LocaleFormat& format);
// The same for a whole byte count, mostly without long double arithmetic.
void AppendSizeText(std::string& out, uint64_t bytes, const DisplayUnit& unit, const LocaleFormat& format);
// Appends text as UTF-8.
void AppendUtf8(std::string& out, QStringView text);

// The number a rendering of `value` with `decimals` decimals shows, read as a whole
// number of its last digit (so 12.5 with one decimal is 125), sign and separators
// left out: the digits of that text read as one number, without making it. Saturates
// at the largest int64_t; 0 for what is not finite.
int64_t RoundedNumber(long double value, int decimals);

// RoundedNumber(bytes / divisor, 0) worked out in whole numbers, when that
// gives the same: whole byte counts, a divisor of a power of two up to 2^20,
// and fewer than 10^12 units. Nothing otherwise.
std::optional<uint64_t> WholeUnits(long double bytes, double divisor);
std::optional<uint64_t> WholeUnits(uint64_t bytes, double divisor);
// RoundedNumber(bytes / divisor, 0), through WholeUnits where it can.
int64_t RoundedUnits(long double bytes, double divisor);
int64_t RoundedUnits(uint64_t bytes, double divisor);
