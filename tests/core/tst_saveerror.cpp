#include "report/CsvWriter.h"
#include "report/FileBytes.h"
#include "report/SaveError.h"
#include "support/Fixture.h"

#include <QFile>
#include <QTest>

#include <sys/resource.h>
#include <csignal>
#include <cerrno>
#include <unistd.h>

namespace {

ReportRows manyRows(int count)
{
    ReportRows rows;
    for (int i = 0; i < count; ++i) {
        ReportRow row;
        row.rawName = "entry " + QByteArray::number(i);
        row.name = QString::fromUtf8(row.rawName);
        row.texts = {QStringLiteral("1,234KB"), QStringLiteral("1,300KB"), QStringLiteral("95%"), QStringLiteral("1.5%"),
                     QString(), QStringLiteral("3/4/2024 10:11:12 AM"), QStringLiteral("a")};
        rows.push_back(row);
    }
    return rows;
}

QByteArray fileBytes(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class SaveErrorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messages_data();
    void messages();
    void failedSaves_data();
    void failedSaves();
    void linesBeforeAFailureStay();
    void closeReportsTheFirstFailure();
};

void SaveErrorTest::messages_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ENOENT") << ENOENT << QStringLiteral("File not found");
    QTest::newRow("ENOTDIR") << ENOTDIR << QStringLiteral("Invalid filename");
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << QStringLiteral("Invalid filename");
    QTest::newRow("EINVAL") << EINVAL << QStringLiteral("Invalid filename");
    QTest::newRow("EMFILE") << EMFILE << QStringLiteral("Too many open files");
    QTest::newRow("ENFILE") << ENFILE << QStringLiteral("Too many open files");
    QTest::newRow("EACCES") << EACCES << QStringLiteral("File access denied");
    QTest::newRow("EPERM") << EPERM << QStringLiteral("File access denied");
    QTest::newRow("EROFS") << EROFS << QStringLiteral("File access denied");
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("Disk full");
    QTest::newRow("EDQUOT") << EDQUOT << QStringLiteral("Disk full");
    // Other errors keep their own number, even one that equals a message's code.
    QTest::newRow("EIO") << EIO << QStringLiteral("I/O error %1").arg(EIO);
    QTest::newRow("EISDIR") << EISDIR << QStringLiteral("I/O error %1").arg(EISDIR);
    QTest::newRow("ENETUNREACH") << ENETUNREACH << QStringLiteral("I/O error %1").arg(ENETUNREACH);
}

void SaveErrorTest::messages()
{
    QFETCH(int, error);
    QFETCH(QString, expected);
    QCOMPARE(SaveErrorMessage(error), expected);
}

// What the system says when a save fails, read as the error box reads it.
void SaveErrorTest::failedSaves_data()
{
    QTest::addColumn<QByteArray>("target"); // relative to the fixture unless absolute
    QTest::addColumn<QString>("expected");
    QTest::newRow("full device") << QByteArray("/dev/full") << QStringLiteral("Disk full");
    QTest::newRow("missing folder") << QByteArray("missing/report.csv") << QStringLiteral("File not found");
    QTest::newRow("folder is a file") << QByteArray("plain/report.csv") << QStringLiteral("Invalid filename");
    QTest::newRow("name too long") << QByteArray(300, 'n') << QStringLiteral("Invalid filename");
    QTest::newRow("read-only folder") << QByteArray("locked/report.csv") << QStringLiteral("File access denied");
}

void SaveErrorTest::failedSaves()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, expected);
    if (target.contains("locked") && !DropPermissionOverride())
        QSKIP("the permission override cannot be dropped here");
    Fixture fixture;
    fixture.file("plain", 10);
    fixture.mkdir("locked");
    fixture.chmod("locked", 0555);
    const QByteArray path = target.startsWith('/') ? target : fixture.path(target);
    const int csvError = SaveReportCsv(path, manyRows(3));
    const int bytesError = SaveBytesToFile(path, "%PDF");
    fixture.chmod("locked", 0755);
    QCOMPARE(SaveErrorMessage(csvError), expected);
    QCOMPARE(SaveErrorMessage(bytesError), expected);
}

// A write that fails half way (here a file size limit, as a full disk would)
// stops the save; what was written before it stays in the file.
void SaveErrorTest::linesBeforeAFailureStay()
{
    Fixture fixture;
    const ReportRows rows = manyRows(5000); // about 300 KB
    const QByteArray path = fixture.path("big.csv");
    QCOMPARE(SaveReportCsv(path, rows), 0);
    const QByteArray whole = fileBytes(path);
    QVERIFY(whole.size() > 200000);

    constexpr rlim_t limit = 100000;
    struct rlimit old {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = limit;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int error = SaveReportCsv(path, rows);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(error, EFBIG);
    QCOMPARE(SaveErrorMessage(error), QStringLiteral("I/O error %1").arg(EFBIG));
    const QByteArray kept = fileBytes(path);
    QCOMPARE(kept.size(), static_cast<qsizetype>(limit));
    QVERIFY(whole.startsWith(kept));
}

void SaveErrorTest::closeReportsTheFirstFailure()
{
    Fixture fixture;
    // A failure before the close wins over the close's own outcome.
    int fd = CreateReportFile(fixture.path("a"));
    QVERIFY(fd >= 0);
    QCOMPARE(CloseReportFile(fd, ENOSPC), ENOSPC);
    // A descriptor that cannot be closed is a failure, not a saved file.
    fd = CreateReportFile(fixture.path("b"));
    QVERIFY(fd >= 0);
    QCOMPARE(::close(fd), 0);
    QCOMPARE(CloseReportFile(fd, 0), EBADF);
    // /dev/full accepts the open and the flush; only the write fails.
    fd = CreateReportFile("/dev/full");
    QVERIFY(fd >= 0);
    QCOMPARE(CloseReportFile(fd, WriteAllBytes(fd, "x")), ENOSPC);
}

QTEST_GUILESS_MAIN(SaveErrorTest)
#include "tst_saveerror.moc"
