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

ReportRow makeRow(const QByteArray& rawName, const QStringList& texts, int image = imgDocument)
{
    return TestRow(rawName, image, texts);
}

QByteArray readAll(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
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
};

void CsvWriterTest::lines_data()
{
    QTest::addColumn<ReportRow>("row");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("file") << makeRow("notes.txt", {"1,234KB", "1,236KB", "100%", "12.5%", "", "3/4/2001 1:02:03 PM", "a"})
                          << QByteArray("\"notes.txt\",\"1,234KB\",\"1,236KB\",\"100%\",\"12.5%\",\"\",\"3/4/2001 1:02:03 PM\",\"a\"\r\n");
    QTest::newRow("free space") << makeRow("(Free Space)", {"9KB", "9KB", "100%"}, imgClosedFolder)
                                << QByteArray("\"(Free Space)\",\"9KB\",\"9KB\",\"100%\",\"\",\"\",\"\",\"\"\r\n");
    QTest::newRow("quote in name is doubled") << makeRow("say \"hi\", ok", {"1KB"})
                                              << QByteArray("\"say \"\"hi\"\", ok\",\"1KB\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    QTest::newRow("name bytes as they are") << makeRow("caf\xe9\nx", {"1KB"})
                                            << QByteArray("\"caf\xe9\nx\",\"1KB\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
    QTest::newRow("German texts as UTF-8") << makeRow("b", {"1.234KB", "", "", "12,5%", "", "", ""})
                                           << QByteArray("\"b\",\"1.234KB\",\"\",\"\",\"12,5%\",\"\",\"\",\"\"\r\n");
}

void CsvWriterTest::lines()
{
    QFETCH(ReportRow, row);
    QFETCH(QByteArray, expected);
    QCOMPARE(CsvLine(row), expected);
}

void CsvWriterTest::wholeFile()
{
    const QByteArray header = CsvHeaderLine();
    QCOMPARE(header.size(), 92 + 2);
    QVERIFY(header.endsWith("\"Attributes\"\r\n"));

    Fixture fx;
    QCOMPARE(SaveReportCsv(fx.path("empty.csv"), {}), 0);
    QCOMPARE(readAll(fx.path("empty.csv")), header);

    ReportRows rows;
    for (int i = 0; i < 5000; ++i) // more than one write's worth
        rows << makeRow("row" + QByteArray::number(i), {QString::number(i) + "KB"});
    QCOMPARE(SaveReportCsv(fx.path("many.csv"), rows), 0);
    const QByteArray text = readAll(fx.path("many.csv"));
    QCOMPARE(text.count("\r\n"), 5001);
    QCOMPARE(text.count('\n'), 5001);
    QVERIFY(text.endsWith(CsvLine(rows.back())));
    QVERIFY(text.startsWith(header + CsvLine(rows.front())));

    // Saving again replaces the old content.
    QCOMPARE(SaveReportCsv(fx.path("many.csv"), {}), 0);
    QCOMPARE(readAll(fx.path("many.csv")), header);
}

void CsvWriterTest::failures()
{
    const ReportRows rows{makeRow("a", {"1KB"})};
    QCOMPARE(SaveReportCsv("/dev/full", rows), ENOSPC);
    Fixture fx;
    QCOMPARE(SaveReportCsv(fx.path("no/such/folder/x.csv"), rows), ENOENT);
    QCOMPARE(SaveReportCsv(fx.root(), rows), EISDIR);
    if (!DropPermissionOverride())
        QSKIP("cannot drop the capability to write past permissions");
    fx.file("readonly.csv", 3);
    fx.chmod("readonly.csv", 0444);
    QCOMPARE(SaveReportCsv(fx.path("readonly.csv"), rows), EACCES);
    QCOMPARE(readAll(fx.path("readonly.csv")), QByteArray("xxx")); // untouched
}

QTEST_GUILESS_MAIN(CsvWriterTest)
#include "tst_csvwriter.moc"
