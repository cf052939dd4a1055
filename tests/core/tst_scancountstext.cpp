// The figures of a scan that runs, as the status line and the command's
// progress line show them: counts and sizes in the locale's digits, the time
// as minutes and seconds.

#include "format/LocaleFormat.h"
#include "navigation/ScanProgressText.h"
#include "scan/walk/ScanCounters.h"

#include <QTest>

#include <cstdint>
#include <limits>

class ScanCountsTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void counts_data();
    void counts();
    void shortSizes_data();
    void shortSizes();
    void figuresFollowTheEntry();
};

void ScanCountsTextTest::counts_data()
{
    // Sizes come in as allocated bytes, and the elapsed time is signed milliseconds, so a clock
    // that stepped back can be fed in.
    QTest::addColumn<quint64>("entries");
    QTest::addColumn<quint64>("allocated");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german"); // the locale's digits; the words come from the catalogue

    // Sizes use units of 1024: GB is 2^30 bytes, so GB * 9 / 2 shows as 4.5 GB.
    constexpr quint64 GB = quint64(1) << 30;
    QTest::newRow("nothing yet") << quint64(0) << quint64(0) << qint64(0) << "0 items, 0 B, 0:00" << "0 items, 0 B, 0:00";
    // 999 ms shows as 0:00 because seconds are cut, not rounded; 4096 bytes is exactly 4.0 KB,
    // with one decimal below 100 units.
    QTest::newRow("one entry") << quint64(1) << quint64(4096) << qint64(999) << "1 item, 4.0 KB, 0:00"
                               << "1 item, 4,0 KB, 0:00";
    QTest::newRow("a home folder") << quint64(123456) << quint64(GB * 9 / 2) << qint64(7000)
                                   << "123,456 items, 4.5 GB, 0:07" << "123.456 items, 4,5 GB, 0:07";
    // 61999 ms gives 1:01, with the 999 ms dropped; 1023 bytes stays in bytes and is grouped by
    // the locale like a count.
    QTest::newRow("a minute") << quint64(2) << quint64(1023) << qint64(61999) << "2 items, 1,023 B, 1:01"
                              << "2 items, 1.023 B, 1:01";
    QTest::newRow("under an hour") << quint64(10) << quint64(GB * 150) << qint64(3599999) << "10 items, 150 GB, 59:59"
                                   << "10 items, 150 GB, 59:59";
    // 3723000 ms is 1 h 2 min 3 s, so an hour field appears from 60 minutes on; the count needs
    // more than 32 bits.
    QTest::newRow("hours") << quint64(12345678901) << quint64(GB * 1024 * 3) << qint64(3723000)
                           << "12,345,678,901 items, 3.0 TB, 1:02:03" << "12.345.678.901 items, 3,0 TB, 1:02:03";
    // 90000000 ms is 25 hours, and hours are not folded into days.
    QTest::newRow("a day") << quint64(3) << quint64(5) << qint64(90000000) << "3 items, 5 B, 25:00:00"
                           << "3 items, 5 B, 25:00:00";
    // A negative elapsed time shows as zero.
    QTest::newRow("clock gone back") << quint64(3) << quint64(5) << qint64(-5000) << "3 items, 5 B, 0:00"
                                     << "3 items, 5 B, 0:00";
}

void ScanCountsTextTest::counts()
{
    QFETCH(quint64, entries);
    QFETCH(quint64, allocated);
    QFETCH(qint64, elapsedMs);
    QFETCH(QString, english);
    QFETCH(QString, german);
    ScanFigures figures;
    figures.entries = entries;
    // Half the allocated size, so showing the actual size instead would fail the comparison.
    figures.actual = allocated / 2; // the allocated size is the one shown
    figures.allocated = allocated;
    QCOMPARE(ScanCountsText(figures, elapsedMs, LocaleFormat(QLocale(QStringLiteral("en_US")))), english);
    QCOMPARE(ScanCountsText(figures, elapsedMs, LocaleFormat(QLocale(QStringLiteral("de_DE")))), german);
}

void ScanCountsTextTest::shortSizes_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    QTest::newRow("bytes") << quint64(512) << "512 B" << "512 B";
    QTest::newRow("one KB") << quint64(1024) << "1.0 KB" << "1,0 KB";
    QTest::newRow("tenths") << quint64(1536) << "1.5 KB" << "1,5 KB";
    // 102359 bytes is 99.96 KB, which rounds to 100.0 and is then shown whole, as every value from
    // 100 on is.
    QTest::newRow("a tenth rounded up to 100") << quint64(102359) << "100 KB" << "100 KB";
    QTest::newRow("whole from 100") << quint64(512000) << "500 KB" << "500 KB";
    // Whole values still take the locale's group separator.
    QTest::newRow("1,023 KB") << quint64(1023 * 1024) << "1,023 KB" << "1.023 KB";
    // 1048575 bytes is 1023.999 KB; rounding reaches 1024, so the next unit is used rather than
    // 1024 KB.
    QTest::newRow("rounds up to the next unit") << quint64(1048575) << "1.0 MB" << "1,0 MB";
    // 2^64 - 1 bytes rounds to 16.0 EB, the top of the range, without overflowing.
    QTest::newRow("largest") << std::numeric_limits<quint64>::max() << "16.0 EB" << "16,0 EB";
}

void ScanCountsTextTest::shortSizes()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, english);
    QFETCH(QString, german);
    QCOMPARE(ShortSizeText(bytes, LocaleFormat(QLocale(QStringLiteral("en_US")))), english);
    QCOMPARE(ShortSizeText(bytes, LocaleFormat(QLocale(QStringLiteral("de_DE")))), german);
}

void ScanCountsTextTest::figuresFollowTheEntry()
{
    const QString counts = QStringLiteral("123,456 items, 4.5 GB, 0:07");
    const QString text = ScanningText(QStringLiteral("Scanning /home/u/src/"), counts);
    // The entry text, then a spaced em dash, then the figures, so the figures end the line.
    QCOMPARE(text, QStringLiteral("Scanning /home/u/src/ \u2014 123,456 items, 4.5 GB, 0:07"));
    // What a narrow line keeps whole: the separator and the figures.
    QCOMPARE(text.right(counts.size() + scanningSeparator.size()), QStringLiteral(" \u2014 ") + counts);
}

QTEST_GUILESS_MAIN(ScanCountsTextTest)
#include "tst_scancountstext.moc"
