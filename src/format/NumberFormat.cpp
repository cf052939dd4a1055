#include "format/NumberFormat.h"

#include "format/LocaleFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <algorithm>

namespace {

// The digits of |value| * 10^decimals rounded by the rule, without separators:
// the exact way, through the value's 18 significant digits.
std::string roundedDigitsExactly(long double magnitude, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17Le", magnitude);

    // buf: d.ddddddddddddddddde[+-]xx
    const char* p = buf;
    char digits[20];
    int count = 0;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits[count++] = *p;
    const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;

    // The expansion is 0.d1d2...d18 x 10^(exponent + 1): intDigits digits stand
    // before the decimal point (may be zero or negative for values below one).
    const int intDigits = exponent + 1;
    const int keep = intDigits + decimals; // digits kept from the front

    std::string kept;
    if (keep >= count) {
        kept.assign(digits, count);
        kept.append(static_cast<size_t>(keep - count), '0');
    } else if (keep >= 0) {
        kept.assign(digits, keep);
        if (digits[keep] >= '5') {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (kept[i] == '9') {
                    kept[i] = '0';
                } else {
                    ++kept[i];
                    break;
                }
            }
            if (i < 0)
                kept.insert(kept.begin(), '1');
        }
    } // keep < 0: every digit lies beyond the cut, and the first cut digit is a 0
    return kept;
}

// The same digits the quick way, for values below 10^14 whose part beyond the
// kept decimals is not within 10^-3 of a half: there the 18-digit step cannot
// change the outcome (it moves the value by less than 10^-4 of a unit). Writes
// the digits at `out` (room for 20) and returns their end; nullptr when it
// cannot decide.
char* roundedDigitsQuickly(long double magnitude, int decimals, char* out)
{
    if (!(magnitude < 1e14L))
        return nullptr;
    // Conversions cut towards zero: for these values, the floor.
    uint64_t units = static_cast<uint64_t>(magnitude);
    long double rest = magnitude - static_cast<long double>(units); // exact
    if (decimals == 1) {
        rest *= 10;
        const unsigned tenth = static_cast<unsigned>(rest);
        rest -= tenth;
        units = units * 10 + tenth;
    }
    if (std::fabs(rest - 0.5L) < 1e-3L)
        return nullptr;
    if (rest > 0.5L)
        ++units;
    return std::to_chars(out, out + 20, units).ptr;
}

// Appends the rounded digits `kept` as the text shows them: sign, the integer
// part grouped in threes, the decimals after the locale's decimal point.
void render(std::string& out, std::string_view kept, bool negative, int decimals, const LocaleFormat& format)
{
    // At least one integer digit before the decimals.
    char padded[4] = {'0', '0', '0', '0'};
    if (kept.size() < static_cast<size_t>(decimals) + 1) {
        kept.copy(padded + decimals + 1 - kept.size(), kept.size());
        kept = std::string_view(padded, static_cast<size_t>(decimals) + 1);
    }
    std::string_view integer = kept.substr(0, kept.size() - static_cast<size_t>(decimals));
    const std::string_view fraction = kept.substr(integer.size());
    const size_t firstNonZero = integer.find_first_not_of('0');
    integer = firstNonZero == std::string_view::npos ? std::string_view("0") : integer.substr(firstNonZero);

    const QByteArray& group = format.thousandsSeparatorUtf8;
    const QByteArray& point = format.decimalSeparatorUtf8;
    const size_t length = (negative ? 1 : 0) + integer.size() + (integer.size() - 1) / 3 * size_t(group.size()) +
                          (decimals > 0 ? size_t(point.size()) + fraction.size() : 0);
    const size_t at = out.size();
    out.resize(at + length);
    char* p = out.data() + at;
    if (negative)
        *p++ = '-';
    for (size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            p = std::copy(group.cbegin(), group.cend(), p);
        *p++ = integer[i];
    }
    if (decimals > 0) {
        p = std::copy(point.cbegin(), point.cend(), p);
        std::copy(fraction.cbegin(), fraction.cend(), p);
    }
}

// A whole number as the rule renders it without decimals.
void appendWhole(std::string& out, uint64_t value, bool negative, const LocaleFormat& format)
{
    char digits[24];
    const size_t count = static_cast<size_t>(std::to_chars(digits, digits + 24, value).ptr - digits);
    const QByteArray& group = format.thousandsSeparatorUtf8;
    if (negative || group.size() != 1)
        return render(out, std::string_view(digits, count), negative, 0, format);
    // The usual case, a one-byte separator: the text is written from its end.
    const size_t at = out.size();
    out.resize(at + count + (count - 1) / 3);
    char* p = out.data() + out.size();
    const char separator = group.front();
    for (size_t i = count, inGroup = 0; i > 0; --i) {
        if (inGroup == 3) {
            *--p = separator;
            inGroup = 0;
        }
        *--p = digits[i - 1];
        ++inGroup;
    }
}

// The "%.0n" / "%.1n" rule: 18 significant digits first, then cut after the
// decimals with the first cut-off digit deciding (5 or more rounds away from zero).
void appendNumber(std::string& out, long double value, int decimals, const LocaleFormat& format)
{
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    const long double magnitude = std::fabs(value);
    char quick[24];
    if (decimals == 0 && magnitude < 1e14L) {
        // A whole number (a percentage, a count) is its own digits.
        const uint64_t whole = static_cast<uint64_t>(magnitude);
        if (static_cast<long double>(whole) == magnitude)
            return appendWhole(out, whole, std::signbit(value), format);
    }
    if (const char* end = roundedDigitsQuickly(magnitude, decimals, quick))
        render(out, std::string_view(quick, static_cast<size_t>(end - quick)), std::signbit(value), decimals, format);
    else
        render(out, roundedDigitsExactly(magnitude, decimals), std::signbit(value), decimals, format);
}

QString numberText(long double value, int decimals, const LocaleFormat& format)
{
    std::string bytes;
    appendNumber(bytes, value, decimals, format);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

QString FormatSize(long double value, const LocaleFormat& format) { return numberText(value, 0, format); }
QString FormatWhole(double value, const LocaleFormat& format) { return numberText(value, 0, format); }
QString FormatCount(int32_t value, const LocaleFormat& format)
{
    return numberText(static_cast<double>(value), 0, format);
}

void AppendNumberText(std::string& out, long double value, int decimals, const LocaleFormat& format)
{
    appendNumber(out, value, decimals, format);
}

QString FormatNumberExactly(long double value, int decimals, const LocaleFormat& format)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    std::string bytes;
    render(bytes, roundedDigitsExactly(std::fabs(value), decimals), std::signbit(value), decimals, format);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<uint64_t> WholeUnits(uint64_t bytes, double divisor)
{
    // A divisor of 2^k bytes (k up to 20) leaves a rest that is a half or at
    // least 2^-20 away from one; below 10^12 units the 18 digits keep six
    // decimals, which cannot carry such a rest over the half. A half rounds up.
    constexpr uint64_t maxDivisor = uint64_t(1) << 20;
    if (!(divisor >= 1 && divisor <= static_cast<double>(maxDivisor)))
        return std::nullopt;
    const uint64_t d = static_cast<uint64_t>(divisor);
    if (static_cast<double>(d) != divisor || (d & (d - 1)) != 0)
        return std::nullopt;
    if (bytes / d >= 1000000000000u)
        return std::nullopt;
    return bytes / d + (2 * (bytes % d) >= d ? 1 : 0);
}

std::optional<uint64_t> WholeUnits(long double bytes, double divisor)
{
    if (!(bytes >= 0 && bytes < 0x1p64L))
        return std::nullopt;
    const uint64_t b = static_cast<uint64_t>(bytes);
    if (static_cast<long double>(b) != bytes)
        return std::nullopt;
    return WholeUnits(b, divisor);
}

int64_t RoundedUnits(long double bytes, double divisor)
{
    const std::optional<uint64_t> units = WholeUnits(bytes, divisor);
    return units ? static_cast<int64_t>(*units) : RoundedNumber(bytes / static_cast<long double>(divisor), 0);
}

int64_t RoundedUnits(uint64_t bytes, double divisor)
{
    const std::optional<uint64_t> units = WholeUnits(bytes, divisor);
    return units ? static_cast<int64_t>(*units)
                 : RoundedNumber(static_cast<long double>(bytes) / static_cast<long double>(divisor), 0);
}

void AppendSizeText(std::string& out, long double bytes, const DisplayUnit& unit, const LocaleFormat& format)
{
    if (const std::optional<uint64_t> units = WholeUnits(bytes, unit.divisor))
        appendWhole(out, *units, false, format);
    else
        appendNumber(out, bytes / static_cast<long double>(unit.divisor), 0, format);
    AppendUtf8(out, unit.suffix);
}

void AppendSizeText(std::string& out, uint64_t bytes, const DisplayUnit& unit, const LocaleFormat& format)
{
    if (const std::optional<uint64_t> units = WholeUnits(bytes, unit.divisor))
        appendWhole(out, *units, false, format);
    else
        appendNumber(out, static_cast<long double>(bytes) / static_cast<long double>(unit.divisor), 0, format);
    AppendUtf8(out, unit.suffix);
}

QString SizeText(long double bytes, const DisplayUnit& unit, const LocaleFormat& format)
{
    std::string text;
    AppendSizeText(text, bytes, unit, format);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void AppendUtf8(std::string& out, QStringView text)
{
    // Most texts are plain ASCII, which needs no conversion.
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            out.append(utf8.constData(), static_cast<size_t>(utf8.size()));
            return;
        }
    }
    for (const QChar c : text)
        out.push_back(static_cast<char>(c.unicode()));
}

int64_t RoundedNumber(long double value, int decimals)
{
    if (!std::isfinite(value))
        return 0;
    const long double magnitude = std::fabs(value);
    char quick[24];
    std::string exact;
    std::string_view kept;
    if (const char* end = roundedDigitsQuickly(magnitude, decimals, quick))
        kept = std::string_view(quick, static_cast<size_t>(end - quick));
    else
        kept = exact = roundedDigitsExactly(magnitude, decimals);
    constexpr int64_t maxValue = std::numeric_limits<int64_t>::max();
    int64_t number = 0;
    for (const char c : kept) {
        const int digit = c - '0';
        if (number > (maxValue - digit) / 10)
            return maxValue;
        number = number * 10 + digit;
    }
    return number;
}
