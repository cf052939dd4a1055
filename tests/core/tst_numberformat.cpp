/*
 * Checks how numbers and sizes become locale texts: whole values, values with one decimal, counts,
 * and byte counts shown in KB or MB units. The data-driven cases pin exact texts, including halves
 * that round away from zero and round-ups that carry into a new digit group. Fixed edge values and
 * seeded random values from sampleValues then check three things. The quick rendering paths must
 * give the same text as FormatNumberExactly. RoundedNumber must equal the digits of that text read
 * back by ParseDigits. The whole-byte-count path (WholeUnits, RoundedUnits, AppendSizeText) must
 * agree with the general rule.
 */
#include "format/LocaleFormat.h"
#include "format/NumberFormat.h"
#include "support/Digits.h"

#include <QRandomGenerator>
#include <QTest>

#include <limits>

#include <cmath>
#include <vector>

namespace {

// A value with one decimal, as the report writes slices.
QString tenthsText(double value, const LocaleFormat& format)
{
    // The text is built as bytes and decoded by fromStdString, which reads UTF-8, so a separator
    // of two or three bytes comes back as one character.
    std::string text;
    AppendNumberText(text, value, 1, format);
    return QString::fromStdString(text);
}

} // namespace

class NumberFormatTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void renderings_data();
    void renderings();
    void separatorsBeyondAscii_data();
    void separatorsBeyondAscii();
    void sizeTexts_data();
    void sizeTexts();
    void quickWayAgreesWithExactWay();
    void roundedNumbersAreTheDigitsShown();
    void wholeByteCountsAgreeWithTheRule();
};

void NumberFormatTest::renderings_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    struct Case { const char* locale; double value; int decimals; const char* expected; };
    // Halves go away from zero: 0.5 gives 1, 2.5 gives 3 and -1234.5 gives -1,235. Rounding can
    // carry: 99.96 with one decimal gives 100.0, and 999.95 gains a group and gives 1,000.0.
    const Case cases[] = {
        {"en_US", 0.49, 0, "0"},       {"en_US", 0.5, 0, "1"},          {"en_US", 1.5, 0, "2"},
        {"en_US", 2.5, 0, "3"},        {"en_US", 1234.5, 0, "1,235"},   {"en_US", 1234567, 0, "1,234,567"},
        {"en_US", 12.25, 1, "12.3"},   {"en_US", 0, 1, "0.0"},          {"en_US", 99.96, 1, "100.0"},
        {"en_US", 999.95, 1, "1,000.0"}, {"en_US", 0.05, 1, "0.1"},     {"en_US", 0.04, 1, "0.0"},
        {"en_US", 1000, 0, "1,000"},   {"en_US", 999999.5, 0, "1,000,000"}, {"en_US", -1234.5, 0, "-1,235"},
        {"en_US", 123, 0, "123"},      {"en_US", 0.0004, 0, "0"},
        {"de_DE", 1234567, 0, "1.234.567"}, {"de_DE", 12.25, 1, "12,3"}, {"de_DE", 1234.56, 1, "1.234,6"},
        // a value of 18 significant digits is first cut to them: 0.4999999999999999999 reads 0.5
        {"en_US", 0.49999999999999994, 0, "0"},
    };
    // The row name holds the locale, the value in %g form and the decimals, so each row name is
    // distinct.
    for (const Case& c : cases)
        QTest::addRow("%s %g /%d", c.locale, c.value, c.decimals)
            << QString::fromLatin1(c.locale) << c.value << c.decimals << QString::fromUtf8(c.expected);
}

void NumberFormatTest::renderings()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    const LocaleFormat format{QLocale(locale)};
    // With no decimals the same expected text must come from FormatWhole and from FormatSize,
    // which takes a long double.
    if (decimals == 0) {
        QCOMPARE(FormatWhole(value, format), expected);
        QCOMPARE(FormatSize(static_cast<long double>(value), format), expected);
        // FormatCount is only tried when the value survives a round trip through int32_t. 1234567
        // passes; 0.49 (cast to 0) and 1234.5 (cast to 1234) do not.
        if (value == static_cast<int32_t>(value))
            QCOMPARE(FormatCount(static_cast<int32_t>(value), format), expected);
    } else {
        QCOMPARE(tenthsText(value, format), expected);
    }
}

void NumberFormatTest::separatorsBeyondAscii_data()
{
    QTest::addColumn<QString>("locale");
    for (const char* name : {"fr_FR", "ru_RU", "ar_EG", "fa_IR", "de_CH", "en_US"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Separators of two or three bytes in UTF-8 (a narrow no-break space, an
// Arabic comma) are written whole into texts made as bytes.
void NumberFormatTest::separatorsBeyondAscii()
{
    QFETCH(QString, locale);
    const LocaleFormat format{QLocale(locale)};
    const QChar group = format.thousandsSeparator;
    const QChar point = format.decimalSeparator;
    // Every other listed locale needs a group or decimal separator outside ASCII, or an apostrophe
    // as its group separator, so the byte path is really exercised.
    if (locale != QLatin1String("en_US"))
        QVERIFY(group.unicode() >= 0x80 || point.unicode() >= 0x80 || group == QLatin1Char('\''));
    // Each QChar separator becomes a one-character QString in the initializer list, and the parts
    // are joined with nothing between them.
    const auto text = [](std::initializer_list<QString> parts) { return QStringList(parts).join(QString()); };
    // 1234567.25 is exact in binary, so its half rounds up to .3.
    QCOMPARE(tenthsText(1234567.25, format), text({"1", group, "234", group, "567", point, "3"}));
    // 1264389120 / 1024 is exactly 1234755, written with two group separators and the unit name
    // directly after the last digit.
    QCOMPARE(SizeText(1264389120.0L, DisplayUnit::kilobytes(), format), text({"1", group, "234", group, "755KB"}));
    // The minus sign stays in front of the first group, not after a separator.
    QCOMPARE(FormatCount(-1000, format), text({"-1", group, "000"}));
}

void NumberFormatTest::sizeTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("megabytes");
    QTest::addColumn<QString>("expected");
    // Unit counts round half away from zero: 1536/1024 = 1.5 gives 2, 512/1024 = 0.5 gives 1,
    // 524288/1048576 = 0.5 gives 1MB, 500000/1048576 ≈ 0.48 gives 0MB.
    QTest::newRow("1536 B in KB") << "en_US" << qint64(1536) << false << "2KB";
    QTest::newRow("half a KB") << "en_US" << qint64(512) << false << "1KB";
    QTest::newRow("below half a KB") << "en_US" << qint64(511) << false << "0KB";
    QTest::newRow("half a MB") << "en_US" << qint64(524288) << true << "1MB";
    QTest::newRow("500000 B in MB") << "en_US" << qint64(500000) << true << "0MB";
    QTest::newRow("physical memory KB") << "en_US" << qint64(33554432) << false << "32,768KB";
    QTest::newRow("physical memory MB") << "en_US" << qint64(33554432) << true << "32MB";
    QTest::newRow("German KB") << "de_DE" << qint64(1264389120) << false << "1.234.755KB";
    QTest::newRow("8 TiB in KB") << "en_US" << qint64(8796093022208) << false << "8,589,934,592KB";
}

void NumberFormatTest::sizeTexts()
{
    QFETCH(QString, locale);
    QFETCH(qint64, bytes);
    QFETCH(bool, megabytes);
    QFETCH(QString, expected);
    const LocaleFormat format{QLocale(locale)};
    const DisplayUnit unit = megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes();
    QCOMPARE(SizeText(static_cast<long double>(bytes), unit, format), expected);
}

// The renderings take a quick way for most values; it must give the very texts
// that the rule's long way (18 significant digits, then the cut) gives.
namespace {

// Sizes in units, slices and values near the halves that decide the rounding.
std::vector<long double> sampleValues()
{
    // Each fixed byte count is taken as is, in KB (÷1024) and in MB (÷1048576).
    std::vector<long double> values;
    for (long double bytes : {0.0L, 1.0L, 511.0L, 512.0L, 513.0L, 1536.0L, 524288.0L, 1e12L, 123456789012.0L})
        for (long double divisor : {1.0L, 1024.0L, 1048576.0L})
            values.push_back(bytes / divisor);
    // Values a hair either side of halves, and values around 1e14, 1e15 and just below 2^52, where
    // a double's fraction runs out.
    for (long double v : {0.05L, 0.15L, 0.25L, 0.35L, 0.45L, 12.25L, 99.95L, 99.96L, 0.4999999999999999L,
                          0.5000000000000001L, 1e14L - 0.5L, 1e14L + 0.5L, 1e15L + 0.5L, 4503599627370495.5L,
                          99999999999999.95L, 0.0004999L, 1234.4995L, 1234.5005L})
        values.push_back(v);
    // The generator has a fixed seed, so every run checks the same 60000 random values.
    QRandomGenerator random(7);
    for (int i = 0; i < 20000; ++i) {
        // Shifting by 1 to 59 bits spreads the counts over many magnitudes; a zero count is
        // harmless in both uses below.
        const uint64_t bytes = random.generate64() >> random.bounded(1, 60);
        values.push_back(static_cast<long double>(bytes) / (i % 2 ? 1024.0L : 1048576.0L));
        // The divisor is always larger than bytes, so this value lies just below 102400.
        values.push_back(static_cast<long double>(bytes) * 102400.0L / static_cast<long double>(bytes + random.bounded(1, 1000000)));
        // The exponent runs from -3 to 16, giving values from thousandths up to about 1e16.
        values.push_back(random.generateDouble() * std::pow(10.0, random.bounded(-3, 17)));
    }
    return values;
}

} // namespace

void NumberFormatTest::quickWayAgreesWithExactWay()
{
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    for (long double v : sampleValues()) {
        // FormatSize is compared at full long double precision.
        QCOMPARE(FormatSize(v, format), FormatNumberExactly(v, 0, format));
        // The tenths and whole renderings take a double, so they are compared with the exact way
        // at that narrower value.
        const double d = static_cast<double>(v);
        QCOMPARE(tenthsText(d, format), FormatNumberExactly(d, 1, format));
        QCOMPARE(FormatWhole(d, format), FormatNumberExactly(d, 0, format));
    }
}

// Rows sort by the numbers their texts show: the rounded number must be the
// very digits of the text, in every locale, up to the saturation.
void NumberFormatTest::roundedNumbersAreTheDigitsShown()
{
    const LocaleFormat us{QLocale(QStringLiteral("en_US"))};
    const LocaleFormat german{QLocale(QStringLiteral("de_DE"))};
    std::vector<long double> values = sampleValues();
    // 9.2e18 lies below 2^63 (about 9.22e18) and 9.3e18 above it, so the saturation is tried from
    // both sides, together with far larger values and negatives.
    for (long double v : {-1536.0L, -0.05L, 9.2e18L, 9.3e18L, 1e19L, 1.8e19L, 2e22L, 1e300L})
        values.push_back(v);
    for (long double v : values) {
        for (int decimals : {0, 1}) {
            QCOMPARE(RoundedNumber(v, decimals), ParseDigits(FormatNumberExactly(v, decimals, us)));
            QCOMPARE(RoundedNumber(v, decimals), ParseDigits(FormatNumberExactly(v, decimals, german)));
        }
    }
    // Infinity and NaN give 0 rather than a saturated value.
    QCOMPARE(RoundedNumber(std::numeric_limits<long double>::infinity(), 0), 0);
    QCOMPARE(RoundedNumber(std::numeric_limits<long double>::quiet_NaN(), 1), 0);
}

// Size texts of whole byte counts take a way of their own in whole numbers;
// they must show what the rule gives, at halves, at the edge of that way and
// beyond it, and for divisors it does not take.
void NumberFormatTest::wholeByteCountsAgreeWithTheRule()
{
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    std::vector<long double> counts;
    // The deltas straddle the halves of 1024 (512) and 1048576 (524288), where the rounding
    // changes. 0x1p64L - 2048 plus a large delta goes past 2^64, which leaves out the uint64_t
    // checks below.
    for (long double base : {0.0L, 1024.0L, 1048576.0L, 1e12L * 1024, 1e12L * 1048576, 0x1p62L, 0x1p64L - 2048})
        for (long double delta : {-524289.0L, -524288.0L, -513.0L, -512.0L, -511.0L, -1.0L, 0.0L, 1.0L, 511.0L,
                                  512.0L, 513.0L, 524287.0L, 524288.0L, 524289.0L})
            if (base + delta >= 0)
                counts.push_back(base + delta);
    // Shifts of 0 to 62 bits with a fixed seed; a shift of 0 keeps counts up to 2^64 - 1.
    QRandomGenerator random(11);
    for (int i = 0; i < 20000; ++i)
        counts.push_back(static_cast<long double>(random.generate64() >> random.bounded(0, 63)));
    counts.push_back(1536.5L); // not whole
    // The label is always "KB", so only the divisor changes the digits. 1000 is a divisor the
    // whole-unit way turns down, as the checks at the end show.
    for (const double divisor : {1.0, 1000.0, 1024.0, 1048576.0, 2097152.0}) {
        const DisplayUnit unit{divisor, QStringLiteral("KB")};
        for (const long double bytes : counts) {
            const long double value = bytes / static_cast<long double>(divisor);
            // The expected text is the exact rendering of the quotient with the unit name added.
            const QString exact = FormatNumberExactly(value, 0, format) + QStringLiteral("KB");
            QCOMPARE(SizeText(bytes, unit, format), exact);
            // When WholeUnits gives a count, that count must be the same whole number the general
            // rounding gives.
            if (const std::optional<uint64_t> units = WholeUnits(bytes, divisor))
                QCOMPARE(static_cast<int64_t>(*units), RoundedNumber(value, 0));
            if (bytes < 0x1p64L && bytes == std::floor(bytes)) { // the same from a whole byte count
                const uint64_t whole = static_cast<uint64_t>(bytes);
                std::string text;
                AppendSizeText(text, whole, unit, format);
                QCOMPARE(QString::fromStdString(text), exact);
                QCOMPARE(RoundedUnits(whole, divisor), RoundedNumber(value, 0));
                QCOMPARE(WholeUnits(whole, divisor), WholeUnits(bytes, divisor));
            }
        }
    }
    QVERIFY(WholeUnits(1536.0L, 1024).has_value()); // the way is taken where it can be
    QVERIFY(WholeUnits(uint64_t{1536}, 1024).has_value());
    // The same 1536 bytes give no whole-unit result for a divisor of 1000, whether passed as long
    // double or uint64_t.
    QVERIFY(!WholeUnits(1536.0L, 1000).has_value());
    QVERIFY(!WholeUnits(uint64_t{1536}, 1000).has_value());
}

QTEST_GUILESS_MAIN(NumberFormatTest)
#include "tst_numberformat.moc"
