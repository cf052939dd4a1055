#include "format/LocaleFormat.h"
#include "format/ModifiedText.h"

#include <QDateTime>
#include <QTest>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

class ModifiedTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void texts_data();
    void texts();
    void readBack_data();
    void readBack();
    void centuryOrder();
    void unreadable();
    void sameTextsAsTheLocale_data();
    void sameTextsAsTheLocale();
    void yearsBeforeTheFirst_data();
    void yearsBeforeTheFirst();
    void keptDateFollowsLocaleAndFormat();
    void followsTheTimeZone();
    void writerOfManyRowsAgrees();
};

namespace {
time_t utc(int y, int mo, int d, int h, int mi, int s)
{
    return static_cast<time_t>(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).toSecsSinceEpoch());
}
} // namespace

void ModifiedTextTest::initTestCase()
{
    qputenv("TZ", "UTC");
    tzset();
}

void ModifiedTextTest::texts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en_US afternoon") << "en_US" << qint64(utc(2001, 3, 4, 13, 2, 3)) << "3/4/2001 1:02:03 PM";
    QTest::newRow("en_US after midnight") << "en_US" << qint64(utc(1999, 12, 31, 0, 0, 1)) << "12/31/1999 12:00:01 AM";
    QTest::newRow("en_US midnight: date only") << "en_US" << qint64(utc(2001, 3, 4, 0, 0, 0)) << "3/4/2001";
    QTest::newRow("de_DE") << "de_DE" << qint64(utc(2001, 3, 4, 13, 2, 3)) << "04.03.2001 13:02:03";
    QTest::newRow("de_DE midnight") << "de_DE" << qint64(utc(2001, 3, 4, 0, 0, 0)) << "04.03.2001";
    // The long time "H:mm:ss (t)" without its zone, brackets included.
    QTest::newRow("es_ES") << "es_ES" << qint64(utc(1999, 1, 1, 12, 0, 0)) << "1/1/1999 12:00:00";
    QTest::newRow("hr_HR") << "hr_HR" << qint64(utc(1999, 1, 1, 12, 0, 0)) << "01. 01. 1999. 12:00:00";
    // The long time "Bh:mm:ss [t]": Qt writes the day period B as a letter;
    // it is the AM/PM field, which makes h an hour of 1 to 12.
    QTest::newRow("zh_TW afternoon") << "zh_TW" << qint64(utc(2001, 3, 4, 17, 17, 18)) << "2001/3/4 下午5:17:18";
    QTest::newRow("zh_TW morning") << "zh_TW" << qint64(utc(2001, 3, 4, 0, 1, 2)) << "2001/3/4 上午12:01:02";
    // Years before the first, with their sign, in the locale's digits (Qt's
    // calendar has no year 0: 1 BC is -1).
    QTest::newRow("en_US 1 BC") << "en_US" << qint64(utc(-1, 4, 5, 13, 2, 3)) << "4/5/-0001 1:02:03 PM";
    QTest::newRow("en_US 10 BC") << "en_US" << qint64(utc(-10, 4, 5, 0, 0, 0)) << "4/5/-0010";
    QTest::newRow("zh_TW 9 BC") << "zh_TW" << qint64(utc(-9, 4, 5, 0, 0, 0)) << "-0009/4/5";
    QTest::newRow("ar_EG 9 BC") << "ar_EG" << qint64(utc(-9, 4, 5, 0, 0, 0)) << "٥‏/٤‏/؜-٠٠٩";
    QTest::newRow("fa_IR 9 BC") << "fa_IR" << qint64(utc(-9, 4, 5, 0, 0, 0)) << "‎−۰۰۹/۴/۵";
}

void ModifiedTextTest::texts()
{
    QFETCH(QString, locale);
    QFETCH(qint64, time);
    QFETCH(QString, expected);
    QCOMPARE(FormatModified(static_cast<time_t>(time), LocaleFormat(QLocale(locale))), expected);
}

void ModifiedTextTest::readBack_data()
{
    // Every locale there is: a single one whose texts cannot be read back
    // sorts its rows out of order.
    QTest::addColumn<QString>("locale");
    QStringList names;
    for (const QLocale& l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory))
        names << l.name();
    names.removeDuplicates();
    for (const QString& name : names)
        QTest::newRow(qPrintable(name)) << name;
}

// Every text the scan writes reads back as the moment it was made from, so the
// sort by Modified orders by time in every locale.
void ModifiedTextTest::readBack()
{
    QFETCH(QString, locale);
    const LocaleFormat format{QLocale(locale)};
    const time_t moments[] = {
        utc(1999, 12, 31, 23, 59, 59), utc(2001, 1, 1, 0, 0, 0), utc(2001, 1, 1, 0, 30, 0),
        utc(2001, 1, 1, 12, 0, 0),     utc(2001, 1, 1, 12, 30, 5), utc(1980, 2, 29, 7, 8, 9),
        utc(2038, 6, 15, 18, 45, 1),   utc(1970, 1, 1, 0, 0, 1),
    };
    for (time_t t : moments) {
        const QString text = FormatModified(t, format);
        // No leftovers of a time zone taken out of the format.
        QVERIFY2(!text.contains(QLatin1String("()")) && !text.contains(QLatin1String("[]")), qPrintable(text));
        QVERIFY2(text == text.trimmed(), qPrintable(text));
        const std::optional<int64_t> moment = ParseModified(text, format);
        QVERIFY2(moment.has_value(), qPrintable(text));
        const QDateTime back = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
        QCOMPARE(*moment, back.date().toJulianDay() * 86400 + back.time().msecsSinceStartOfDay() / 1000);
    }
}

void ModifiedTextTest::centuryOrder()
{
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    const auto y1999 = ParseModified(FormatModified(utc(1999, 6, 1, 10, 0, 0), format), format);
    const auto y2001 = ParseModified(FormatModified(utc(2001, 6, 1, 10, 0, 0), format), format);
    QVERIFY(y1999 && y2001);
    QVERIFY(*y1999 < *y2001);
}

void ModifiedTextTest::unreadable()
{
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    QVERIFY(!ParseModified(u"", format));
    QVERIFY(!ParseModified(u"yesterday", format));
    QVERIFY(!ParseModified(u"13/45/2001", format));
}

void ModifiedTextTest::sameTextsAsTheLocale_data()
{
    readBack_data();
}

// The Modified text is written (and read) without the locale's general routines
// where the format allows; it must be the very text those routines write.
void ModifiedTextTest::sameTextsAsTheLocale()
{
    QFETCH(QString, locale);
    const LocaleFormat format{QLocale(locale)};
    const time_t moments[] = {utc(1999, 12, 31, 23, 59, 59), utc(2001, 1, 1, 0, 0, 0), utc(2001, 1, 1, 0, 30, 0),
                              utc(2001, 1, 1, 12, 0, 0),     utc(2001, 7, 9, 12, 30, 5), utc(2024, 2, 29, 7, 8, 9),
                              utc(2026, 10, 11, 11, 59, 59)};
    for (time_t t : moments) {
        const QDateTime moment = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
        QString expected = format.locale.toString(moment.date(), format.dateFormat);
        if (moment.time() != QTime(0, 0))
            expected += QLatin1Char(' ') + format.locale.toString(moment.time(), format.timeFormat);
        const QString text = FormatModified(t, format);
        QCOMPARE(text, expected);
        const std::optional<int64_t> back = ParseModified(text, format);
        QVERIFY2(back.has_value(), qPrintable(text));
        QCOMPARE(*back, moment.date().toJulianDay() * 86400 + moment.time().msecsSinceStartOfDay() / 1000);
    }
}

void ModifiedTextTest::yearsBeforeTheFirst_data()
{
    readBack_data();
}

// Times before year 1 (tmpfs and btrfs keep them; exports may hold them) are
// written as the locale's own routine writes them, sign and digits, by one row
// and by a pass over many; and the Modified column orders them by time, the
// year before 1 included.
void ModifiedTextTest::yearsBeforeTheFirst()
{
    QFETCH(QString, locale);
    const LocaleFormat format{QLocale(locale)};
    const time_t moments[] = {utc(-1234, 12, 31, 23, 59, 59), utc(-9, 4, 5, 0, 0, 0), utc(-1, 1, 1, 0, 0, 0),
                              utc(-1, 4, 5, 17, 17, 18), utc(1, 1, 1, 0, 0, 1)};
    ModifiedWriter writer(format);
    std::optional<int64_t> previous;
    for (time_t t : moments) {
        const QDateTime moment = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
        QString expected = format.locale.toString(moment.date(), format.dateFormat);
        if (moment.time() != QTime(0, 0))
            expected += QLatin1Char(' ') + format.locale.toString(moment.time(), format.timeFormat);
        QCOMPARE(FormatModified(t, format), expected);
        std::string many;
        writer.append(many, t);
        QCOMPARE(QString::fromStdString(many), expected);
        const std::optional<int64_t> now = ModifiedMoment(t);
        QVERIFY(now.has_value());
        QVERIFY(!previous || *previous < *now);
        previous = now;
    }
}

// Dates written by the locale's own routine are kept from one row to the next:
// a row of another day, locale or format must still get its own text.
void ModifiedTextTest::keptDateFollowsLocaleAndFormat()
{
    const LocaleFormat c{QLocale::c()};
    QVERIFY(!c.datePattern); // month names: the locale's routine
    LocaleFormat germanSameFormat{QLocale(QStringLiteral("de_DE"))};
    germanSameFormat.datePattern.reset();
    germanSameFormat.timePattern.reset();
    germanSameFormat.dateFormat = c.dateFormat;
    LocaleFormat germanLong = germanSameFormat;
    germanLong.dateFormat = QStringLiteral("dddd, d. MMMM yyyy");
    const time_t day1 = utc(2001, 3, 4, 13, 2, 3), day1b = utc(2001, 3, 4, 18, 0, 0), day2 = utc(2001, 3, 5, 13, 2, 3);
    const std::pair<const LocaleFormat*, time_t> calls[] = {
        {&c, day1},          {&c, day1b},          {&germanSameFormat, day1b}, {&germanLong, day1},
        {&c, day2},          {&germanLong, day2},  {&germanSameFormat, day2},  {&c, day1},
    };
    for (const auto& [format, t] : calls) {
        const QDateTime moment = QDateTime::fromSecsSinceEpoch(t, Qt::UTC);
        const QString expected = format->locale.toString(moment.date(), format->dateFormat) + QLatin1Char(' ') +
                                 format->locale.toString(moment.time(), format->timeFormat);
        QCOMPARE(FormatModified(t, *format), expected);
    }
}

// Texts follow the local clock: a change of the time zone between two rows
// (or of the offset, at a change to summer time) changes their dates and times.
void ModifiedTextTest::followsTheTimeZone()
{
    const LocaleFormat format{QLocale(QStringLiteral("de_DE"))};
    struct Case { const char* zone; time_t time; const char* expected; };
    const Case cases[] = {
        {"UTC", utc(2024, 3, 31, 0, 59, 59), "31.03.2024 00:59:59"},
        {"Europe/Berlin", utc(2024, 3, 31, 0, 59, 59), "31.03.2024 01:59:59"},
        {"Europe/Berlin", utc(2024, 3, 31, 1, 0, 0), "31.03.2024 03:00:00"}, // summer time begins
        {"Asia/Tokyo", utc(2024, 3, 31, 1, 0, 0), "31.03.2024 10:00:00"},
        {"America/New_York", utc(2024, 3, 31, 1, 0, 0), "30.03.2024 21:00:00"},
        {"Asia/Tokyo", utc(2024, 3, 30, 15, 0, 0), "31.03.2024"},
        {"UTC", utc(2024, 3, 31, 1, 0, 0), "31.03.2024 01:00:00"},
    };
    for (const Case& c : cases) {
        qputenv("TZ", c.zone);
        tzset();
        QCOMPARE(FormatModified(c.time, format), QString::fromLatin1(c.expected));
    }
    qputenv("TZ", "UTC");
    tzset();
}

// A pass over many rows works out local times an hour of UTC at a time; it
// must write what one row at a time writes: across changes to and from summer
// time, in zones whose offsets are not whole hours or changed at odd seconds,
// with leap seconds, before 1970 and far from now.
void ModifiedTextTest::writerOfManyRowsAgrees()
{
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    std::vector<time_t> times;
    for (const time_t around : {utc(2024, 3, 31, 1, 0, 0), utc(2024, 10, 27, 1, 0, 0), utc(2024, 3, 10, 7, 0, 0),
                                utc(2024, 4, 6, 15, 0, 0), utc(2024, 9, 28, 14, 0, 0), utc(1937, 7, 1, 0, 0, 0),
                                utc(1940, 5, 15, 22, 0, 0), utc(2016, 12, 31, 23, 59, 59), utc(1969, 12, 31, 23, 0, 0),
                                utc(1901, 12, 13, 20, 45, 52), utc(2100, 1, 1, 0, 0, 0)})
        for (int delta = -5400; delta <= 5400; delta += 61)
            times.push_back(around + delta);
    for (const time_t t : {time_t(0), time_t(-1), time_t(1) << 40, -(time_t(1) << 40), (time_t(1) << 61),
                           std::numeric_limits<time_t>::max(), std::numeric_limits<time_t>::min()})
        times.push_back(t);
    for (int i = 0; i < 3000; ++i)
        times.push_back(static_cast<time_t>(int64_t(i) * 2654435761LL % 8000000000LL) - 2000000000LL);

    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata", "Australia/Lord_Howe",
                             "Pacific/Chatham", "Europe/Amsterdam", "right/UTC", "<+0130>-1:30"}) {
        qputenv("TZ", zone);
        tzset();
        ModifiedWriter writer(format);
        for (const time_t t : times) {
            std::string many, one;
            writer.append(many, t);
            AppendModified(one, t, format);
            if (many != one)
                QFAIL(qPrintable(QStringLiteral("%1 at %2: %3 instead of %4")
                                     .arg(zone).arg(qint64(t)).arg(QString::fromStdString(many), QString::fromStdString(one))));
        }
    }
    qputenv("TZ", "UTC");
    tzset();
}

QTEST_GUILESS_MAIN(ModifiedTextTest)
#include "tst_modifiedtext.moc"
