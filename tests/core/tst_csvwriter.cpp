/*
 * Checks the CSV export. CsvLine renders one report row as a line of eight quoted fields ending in
 * CR LF, with its numbers formatted for a display unit and a LocaleFormat. CsvHeaderLine gives the
 * fixed header. SaveReportCsv writes the header and every line to a path and returns 0 or an errno
 * value. The cases cover quoting, locale and unit changes, raw name bytes, large files written in
 * blocks and each kind of failure the file system reports.
 */
#include "format/LocaleFormat.h"
#include "report/ReportRow.h"
#include "report/CsvWriter.h"
#include "support/Fixture.h"
#include "support/TestRows.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Wraps TestRow with a document icon by default; the free space row's line shows that the icon
// does not reach the CSV.
ReportRow makeRow(const QByteArray& rawName, const QStringList& texts, int image = DocumentImage)
{
    return TestRow(rawName, image, texts);
}

QByteArray readAll(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    // A file that cannot be opened reads as a marker text, so the comparison fails with a clear
    // value instead of matching an empty expectation.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class CsvWriterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void wholeFile();
    void failures();
    void quotesInSeparators();
};

void CsvWriterTest::lines_data()
{
    QTest::addColumn<ReportRow>("row");
    QTest::addColumn<bool>("megabytes");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("expected");
    const ReportRow notes = makeRow("notes.txt", {"1,234KB", "1,236KB", "100%", "12.5%", "", "3/4/2001 1:02:03 PM", "a"});
    QTest::newRow("file") << notes << false << "en_US"
                          << QByteArray("\"notes.txt\",\"1,234KB\",\"1,236KB\",\"100%\",\"12.5%\",\"\",\"3/4/2001 1:02:03 PM\",\"a\"\r\n");
    // Under German rules the same row shows a point as the group separator, a comma as the decimal
    // mark and a day-first 24-hour date, so CsvLine does not copy the US texts as they stand.
    QTest::newRow("German texts") << notes << false << "de_DE"
                                  << QByteArray("\"notes.txt\",\"1.234KB\",\"1.236KB\",\"100%\",\"12,5%\",\"\",\"04.03.2001 13:02:03\",\"a\"\r\n");
    // The unit is applied to the sizes: 2,048 KB becomes 2MB, and 3,000 KB, about 2.93 MB, rounds
    // to 3MB. Fields the row lacks are still written empty and quoted, so the line has eight.
    QTest::newRow("megabytes") << makeRow("big", {"2,048KB", "3,000KB", "68%"}) << true << "en_US"
                               << QByteArray("\"big\",\"2MB\",\"3MB\",\"68%\",\"\",\"\",\"\",\"\"\r\n");
    QTest::newRow("free space") << makeRow("(Free Space)", {"9KB", "9KB", "100%"}, ClosedFolderImage) << false << "en_US"
                                << QByteArray("\"(Free Space)\",\"9KB\",\"9KB\",\"100%\",\"\",\"\",\"\",\"\"\r\n");
    QTest::newRow("quotes are doubled") << makeRow("say \"hi\", ok", {"1KB", "4KB", "25%", "", "2.0 \"x\""}) << false << "en_US"
                                        << QByteArray("\"say \"\"hi\"\", ok\",\"1KB\",\"4KB\",\"25%\",\"\",\"2.0 \"\"x\"\"\",\"\",\"\"\r\n");
    // The name is written as its raw bytes, with a non-UTF-8 byte and a newline included inside
    // the quotes, while the later row shows other texts written as UTF-8.
    QTest::newRow("name bytes as they are") << makeRow("caf\xe9\nx", {"1KB", "4KB", "25%"}) << false << "en_US"
                                            << QByteArray("\"caf\xe9\nx\",\"1KB\",\"4KB\",\"25%\",\"\",\"\",\"\",\"\"\r\n");
    QTest::newRow("other texts as UTF-8") << makeRow("v", {"1KB", "4KB", "25%", "", "\xc3\xa9t\xc3\xa9"}) << false << "en_US"
                                          << QByteArray("\"v\",\"1KB\",\"4KB\",\"25%\",\"\",\"\xc3\xa9t\xc3\xa9\",\"\",\"\"\r\n");
}

void CsvWriterTest::lines()
{
    QFETCH(ReportRow, row);
    QFETCH(bool, megabytes);
    QFETCH(QString, locale);
    QFETCH(QByteArray, expected);
    const LocaleFormat format{QLocale(locale)};
    QCOMPARE(CsvLine(row, megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes(), format), expected);
}

// Numbers are not searched for quotes unless the locale's separators hold
// one: a separator that is a quote is still doubled.
void CsvWriterTest::quotesInSeparators()
{
    LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    // Both the character form and the UTF-8 form of each separator are set, because the format
    // holds them separately.
    format.thousandsSeparator = QLatin1Char('"');
    format.thousandsSeparatorUtf8 = "\"";
    format.decimalSeparator = QLatin1Char('"');
    format.decimalSeparatorUtf8 = "\"";
    const ReportRow row = makeRow("n", {"1,234,567KB", "1,234,568KB", "100%", "12.5%"});
    QCOMPARE(CsvLine(row, DisplayUnit::kilobytes(), format),
             QByteArray("\"n\",\"1\"\"234\"\"567KB\",\"1\"\"234\"\"568KB\",\"100%\",\"12\"\"5%\",\"\",\"\",\"\"\r\n"));
}

void CsvWriterTest::wholeFile()
{
    const QByteArray header = CsvHeaderLine();
    // The header is 92 bytes of quoted column names plus the CR LF ending.
    QCOMPARE(header.size(), 92 + 2);
    QVERIFY(header.endsWith("\"Attributes\"\r\n"));

    const DisplayUnit kb = DisplayUnit::kilobytes();
    const LocaleFormat& us = UsFormat();
    Fixture fx;
    QCOMPARE(SaveReportCsv(fx.path("empty.csv"), {}, kb, us), 0);
    // An empty report still gets the header line and succeeds.
    QCOMPARE(readAll(fx.path("empty.csv")), header);

    ReportRows rows;
    for (int i = 0; i < 5000; ++i) // more than one write's worth
        rows << makeRow("row" + QByteArray::number(i), {QString::number(i) + "KB"});
    QCOMPARE(SaveReportCsv(fx.path("many.csv"), rows, kb, us), 0);
    // Written in blocks, the file is the header and every line in order.
    QByteArray whole = header;
    for (const ReportRow& row : rows)
        whole += CsvLine(row, kb, us);
    QCOMPARE(readAll(fx.path("many.csv")), whole);

    // Saving again replaces the old content.
    QCOMPARE(SaveReportCsv(fx.path("many.csv"), {}, kb, us), 0);
    QCOMPARE(readAll(fx.path("many.csv")), header);
}

void CsvWriterTest::failures()
{
    const ReportRows rows{makeRow("a", {"1KB"})};
    const DisplayUnit kb = DisplayUnit::kilobytes();
    const LocaleFormat& us = UsFormat();
    QCOMPARE(SaveReportCsv("/dev/full", rows, kb, us), ENOSPC);
    ReportRows many;
    for (int i = 0; i < 20000; ++i) // blocks made by two threads: a failure stops both
        many << makeRow("row" + QByteArray::number(i), {QString::number(i) + "KB"});
    QCOMPARE(SaveReportCsv("/dev/full", many, kb, us), ENOSPC);
    Fixture fx;
    QCOMPARE(SaveReportCsv(fx.path("no/such/folder/x.csv"), rows, kb, us), ENOENT);
    // Each failure comes back as the system's errno value: no space, a missing folder, or a path
    // that is itself a folder.
    QCOMPARE(SaveReportCsv(fx.root(), rows, kb, us), EISDIR);
    // While the capability to write past permissions is still held, the read-only file could be
    // opened, so the EACCES case is checked only after that capability is dropped.
    if (!DropPermissionOverride())
        QSKIP("cannot drop the capability to write past permissions");
    fx.file("readonly.csv", 3);
    fx.chmod("readonly.csv", 0444);
    QCOMPARE(SaveReportCsv(fx.path("readonly.csv"), rows, kb, us), EACCES);
    QCOMPARE(readAll(fx.path("readonly.csv")), QByteArray("xxx")); // untouched
}

QTEST_GUILESS_MAIN(CsvWriterTest)
#include "tst_csvwriter.moc"
