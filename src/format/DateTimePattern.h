#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The parts of a date and time of day, as written or read by a pattern.
struct DateTimeFields {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
    int pm = -1; // -1: no AM/PM field was read; 0: AM; 1: PM
};

// A locale's date or time format compiled once into its fields. Numeric formats
// (the ones locales use for short dates and long times) are written and read
// without parsing the format again for every row. Formats with day or month
// names, two-digit years or fractions of a second do not compile: their texts
// go through the locale's own (slower) routines. Digits are the locale's own:
// from its zero digit (one UTF-16 unit, or a surrogate pair) up.
class DateTimePattern {
public:
    // amText and pmText: the locale's texts for the AM/PM field.
    static std::optional<DateTimePattern> compile(const QString& format, const QString& amText, const QString& pmText,
                                                  const QString& zeroDigit = QStringLiteral("0"));

    // Appends `fields` in this pattern; years from 1 on (a sign is not
    // written: earlier years are for the locale's own routine).
    void write(QString& out, const DateTimeFields& fields) const;
    // The same, appended as UTF-8.
    void write(std::string& out, const DateTimeFields& fields) const;
    // Reads this pattern from text at pos (advanced past it); false if it does not fit.
    bool read(QStringView text, qsizetype& pos, DateTimeFields& fields) const;

private:
    void appendNumber(QString& out, int value, int width) const;
    // The value of the digit at pos (advanced past it), or -1.
    int digitAt(QStringView text, qsizetype& pos) const;

private:
    enum class Field { literal, day, month, year, hour12, hour24, minute, second, amPm };
    struct Token {
        Field field;
        int width;      // 1: no leading zero, 2: two digits, 4: the year
        QString text;   // the literal, or the AM text in the field's case
        QString pmText; // the PM text in the field's case
    };
    std::vector<Token> m_tokens;
    QString m_zero; // the locale's zero digit
    std::vector<std::pair<std::string, std::string>> m_utf8; // each token's two texts as UTF-8
    std::string m_digitsUtf8[19];                            // digits -9 to 9 as UTF-8
    bool m_asciiDigits = false;                              // the zero is '0': each digit is one byte
};
