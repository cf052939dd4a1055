/*
 * Compiles a locale's date or time format into a list of tokens and then uses those tokens both to
 * write fields as text and to read them back. compile splits the format into merged literal runs,
 * numeric fields, a four-digit year and AM/PM fields, and refuses anything else. It also stores
 * each token's texts and the digits -9 to 9 as UTF-8, so the byte writer needs no conversion per
 * row. Both write overloads and read walk the same token list in order, and every digit goes
 * through the locale's zero digit. The UTF-8 writer indexes m_utf8 by token position, so m_utf8
 * and m_tokens must stay the same length and order.
 */
#include "format/DateTimePattern.h"

namespace {

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The digits of `value`, the last first, with zeros up to `width`; returns
// their count (at most 12).
int digitsOf(int value, int width, int* digits)
{
    int n = 0;
    do {
        // The do-while loop stores at least one digit, so 0 becomes "0". Because % keeps the sign,
        // a negative value gives digits below zero; this is why the digit tables start at -9.
        digits[n++] = value % 10;
        value /= 10;
    } while (value > 0 && n < 12);
    // Zeros are added at the most significant end: 7 with width 2 is stored as {7, 0} and written
    // as "07".
    while (n < width && n < 12)
        digits[n++] = 0;
    return n;
}

} // namespace

void DateTimePattern::appendNumber(QString& out, int value, int width) const
{
    int digits[12];
    int n = digitsOf(value, width, digits);
    // A two-unit zero is a surrogate pair. Each digit is written as the same high surrogate
    // followed by the low surrogate plus the digit's value.
    const bool pair = m_zero.size() == 2;
    const char16_t zero = m_zero.back().unicode();
    while (n > 0) {
        if (pair)
            out += m_zero.front();
        // The digits are stored last first, so counting n down writes the most significant digit
        // first.
        out += QChar(static_cast<char16_t>(zero + digits[--n]));
    }
}

int DateTimePattern::digitAt(QStringView text, qsizetype& pos) const
{
    const qsizetype size = m_zero.size();
    // There must be room for a whole digit, and for a pair the high surrogate must match the
    // zero's.
    if (pos + size > text.size() || (size == 2 && text[pos] != m_zero.front()))
        return -1;
    // The value is the code unit's distance from the zero's last unit. A unit outside 0 to 9 of
    // that distance is not one of this locale's digits.
    const int value = text[pos + size - 1].unicode() - m_zero.back().unicode();
    if (value < 0 || value > 9)
        return -1;
    pos += size;
    return value;
}

std::optional<DateTimePattern> DateTimePattern::compile(const QString& format, const QString& amText,
                                                        const QString& pmText, const QString& zeroDigit)
{
    // Only a single UTF-16 unit or a pair that starts with a high surrogate is accepted as the
    // zero.
    if (zeroDigit.size() != 1 && !(zeroDigit.size() == 2 && zeroDigit.front().isHighSurrogate()))
        return std::nullopt;
    DateTimePattern pattern;
    pattern.m_zero = zeroDigit;
    std::vector<Token>& tokens = pattern.m_tokens;
    auto literal = [&](QChar c) {
        // Consecutive literal characters join one token, so write appends them in one step and
        // read checks them with one startsWith.
        if (tokens.empty() || tokens.back().field != Field::literal)
            tokens.push_back({Field::literal, 0, QString(), QString()});
        tokens.back().text += c;
    };

    // An AM/PM field anywhere makes "h" a 12-hour field.
    bool twelveHours = false;
    // A full first pass is needed because "h" may come before its AM/PM field, as in "h:mm AP".
    // Letters inside quotes are skipped, so the 'a' in "h 'at' mm" does not switch to 12 hours.
    for (qsizetype i = 0, quoted = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('\''))
            quoted ^= 1;
        else if (!quoted && (format[i] == QLatin1Char('a') || format[i] == QLatin1Char('A')))
            twelveHours = true;
    }

    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) { // quoted literal; '' is a quote
            if (i + 1 < format.size() && format[i + 1] == QLatin1Char('\'')) {
                literal(c);
                i += 2;
                continue;
            }
            // If the closing quote never comes, j reaches the end and the rest of the format is
            // taken literally.
            qsizetype j = i + 1;
            for (; j < format.size(); ++j) {
                if (format[j] == QLatin1Char('\'')) {
                    if (j + 1 < format.size() && format[j + 1] == QLatin1Char('\'')) {
                        literal(QLatin1Char('\''));
                        ++j;
                        continue;
                    }
                    break;
                }
                literal(format[j]);
            }
            i = j + 1;
            continue;
        }
        if (!isLetter(c)) {
            literal(c);
            ++i;
            continue;
        }
        // Counts how often the letter repeats, so "dd" gives run 2, which becomes the field's
        // width.
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        const int width = static_cast<int>(run);
        // Numeric fields: one or two letters (no leading zero, two digits); the
        // year only as four. Longer runs are names (days, months) or unknown.
        std::optional<Field> numeric;
        switch (c.unicode()) {
        case u'd': numeric = Field::day; break;
        case u'M': numeric = Field::month; break;
        case u'h': numeric = twelveHours ? Field::hour12 : Field::hour24; break;
        case u'H': numeric = Field::hour24; break;
        case u'm': numeric = Field::minute; break;
        case u's': numeric = Field::second; break;
        default: break;
        }
        if (numeric) {
            // Runs such as "MMM" or "ddd" are names and are refused, so the locale's own routine
            // handles those formats.
            if (run > 2)
                return std::nullopt;
            tokens.push_back({*numeric, width, QString(), QString()});
            i += run;
            continue;
        }
        switch (c.unicode()) {
        case u'y':
            // Only "yyyy" is accepted; a two-digit year could not be read back in the right
            // century.
            if (run != 4)
                return std::nullopt;
            tokens.push_back({Field::year, 4, QString(), QString()});
            break;
        case u'A':
        case u'a': {
            // "AP", "A" upper case; "ap", "a" lower case
            const bool upper = c == QLatin1Char('A');
            qsizetype length = 1;
            // "AP" or "ap" is used up as one field of length 2. "Ap", or a doubled letter such as
            // "aa", makes the whole format fail to compile.
            if (run == 1 && i + 1 < format.size() && (format[i + 1] == QLatin1Char('P') || format[i + 1] == QLatin1Char('p'))) {
                if ((format[i + 1] == QLatin1Char('P')) != upper)
                    return std::nullopt; // mixed case keeps the locale's own case
                length = 2;
            } else if (run != 1) {
                return std::nullopt;
            }
            if (upper)
                tokens.push_back({Field::amPm, 0, amText.toUpper(), pmText.toUpper()});
            else
                tokens.push_back({Field::amPm, 0, amText.toLower(), pmText.toLower()});
            i += length;
            continue;
        }
        default:
            return std::nullopt; // fractions of seconds, time zones, eras...
        }
        i += run;
    }
    // The same texts as UTF-8, for writers of bytes. A year before the
    // first has digits below zero, written as the QString writer writes them.
    for (const Token& token : tokens)
        pattern.m_utf8.push_back({token.text.toStdString(), token.pmText.toStdString()});
    // Entry digit + 9 holds that digit's UTF-8 text; for example, digit 3 with zero "0" is stored
    // at index 12 as "3".
    for (int digit = -9; digit <= 9; ++digit) {
        QString text = zeroDigit;
        text.back() = QChar(static_cast<char16_t>(text.back().unicode() + digit));
        pattern.m_digitsUtf8[digit + 9] = text.toStdString();
    }
    // With ASCII digits the byte writer can append '0' + digit directly and skip the table.
    pattern.m_asciiDigits = zeroDigit == QLatin1String("0");
    return pattern;
}

void DateTimePattern::write(QString& out, const DateTimeFields& f) const
{
    for (const Token& token : m_tokens) {
        switch (token.field) {
        case Field::literal:
            out += token.text;
            break;
        case Field::day:
            appendNumber(out, f.day, token.width);
            break;
        case Field::month:
            appendNumber(out, f.month, token.width);
            break;
        case Field::year:
            appendNumber(out, f.year, 4);
            break;
        case Field::hour12:
            // Converts a 24-hour value to the 12-hour dial: 0 becomes 12, 12 stays 12, and 13
            // becomes 1.
            appendNumber(out, f.hour % 12 == 0 ? 12 : f.hour % 12, token.width);
            break;
        case Field::hour24:
            appendNumber(out, f.hour, token.width);
            break;
        case Field::minute:
            appendNumber(out, f.minute, token.width);
            break;
        case Field::second:
            appendNumber(out, f.second, token.width);
            break;
        case Field::amPm:
            // Hours 0 to 11 get the AM text and 12 to 23 the PM text.
            out += f.hour < 12 ? token.text : token.pmText;
            break;
        }
    }
}

void DateTimePattern::write(std::string& out, const DateTimeFields& f) const
{
    auto number = [&](int value, int width) {
        int digits[12];
        int n = digitsOf(value, width, digits);
        if (m_asciiDigits) {
            while (n > 0)
                out += static_cast<char>('0' + digits[--n]);
        } else {
            while (n > 0)
                out += m_digitsUtf8[digits[--n] + 9];
        }
    };
    for (size_t t = 0; t < m_tokens.size(); ++t) {
        const Token& token = m_tokens[t];
        switch (token.field) {
        // For a literal, the first text of m_utf8 is the literal itself; for AM/PM the two texts
        // are AM and PM.
        case Field::literal: out += m_utf8[t].first; break;
        case Field::day: number(f.day, token.width); break;
        case Field::month: number(f.month, token.width); break;
        case Field::year: number(f.year, 4); break;
        case Field::hour12: number(f.hour % 12 == 0 ? 12 : f.hour % 12, token.width); break;
        case Field::hour24: number(f.hour, token.width); break;
        case Field::minute: number(f.minute, token.width); break;
        case Field::second: number(f.second, token.width); break;
        case Field::amPm: out += f.hour < 12 ? m_utf8[t].first : m_utf8[t].second; break;
        }
    }
}

bool DateTimePattern::read(QStringView text, qsizetype& pos, DateTimeFields& f) const
{
    auto number = [&](int maxDigits, int& out) {
        int value = 0, n = 0;
        // Reads digits greedily up to maxDigits, and one digit is enough, so both "7" and "07"
        // read as 7 whatever the field's width.
        for (int digit = 0; n < maxDigits && (digit = digitAt(text, pos)) >= 0; ++n)
            value = value * 10 + digit;
        out = value;
        return n > 0;
    };
    for (const Token& token : m_tokens) {
        bool ok = true;
        switch (token.field) {
        case Field::literal:
            // A literal must match exactly, case included.
            ok = text.mid(pos).startsWith(token.text);
            if (ok)
                pos += token.text.size();
            break;
        case Field::day:
            ok = number(2, f.day);
            break;
        case Field::month:
            ok = number(2, f.month);
            break;
        case Field::year:
            ok = number(4, f.year);
            break;
        case Field::hour12:
        case Field::hour24:
            // Both hour fields store the raw number. Turning a 12-hour value into 24 hours is left
            // to the caller, which uses f.pm, as momentOf in ModifiedText does.
            ok = number(2, f.hour);
            break;
        case Field::minute:
            ok = number(2, f.minute);
            break;
        case Field::second:
            ok = number(2, f.second);
            break;
        case Field::amPm: {
            const QStringView rest = text.mid(pos);
            // AM is tried first and case is ignored. An empty AM or PM text is skipped, so it
            // cannot match at any position.
            if (!token.text.isEmpty() && rest.startsWith(token.text, Qt::CaseInsensitive)) {
                pos += token.text.size();
                f.pm = 0;
            } else if (!token.pmText.isEmpty() && rest.startsWith(token.pmText, Qt::CaseInsensitive)) {
                pos += token.pmText.size();
                f.pm = 1;
            } else {
                ok = false;
            }
            break;
        }
        }
        // Reading stops at the first token that does not fit. Fields read before that token keep
        // their values, and pos may already have moved past them.
        if (!ok)
            return false;
    }
    return true;
}
