#include "report/CsvWriter.h"
#include "report/FileBytes.h"
#include "report/SaveError.h"
#include "support/Fixture.h"

#include <QFile>
#include "support/TestRows.h"

#include <QTest>

#include <QDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <cerrno>
#include <new>
#include <unistd.h>

namespace {

ReportRows manyRows(int count)
{
    ReportRows rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back(TestRow("entry " + QByteArray::number(i), DocumentImage,
                               {QStringLiteral("1,234KB"), QStringLiteral("1,300KB"), QStringLiteral("95%"),
                                QStringLiteral("1.5%"), QString(), QStringLiteral("3/4/2024 10:11:12 AM"),
                                QStringLiteral("a")}));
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
    void failedWriteKeepsTheOldFile();
    void interruptedSaveLeavesNoTemporary_data();
    void interruptedSaveLeavesNoTemporary();
    void folderThatTakesNoNewFileKeepsTheOldFile();
    void descriptorsAreWrittenWithoutTruncating();
    void targets();
    void sameFile();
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
    const int csvError = SaveReportCsv(path, manyRows(3), DisplayUnit::kilobytes(), UsFormat());
    const int bytesError = SaveBytesToFile(path, "%PDF");
    fixture.chmod("locked", 0755);
    QCOMPARE(SaveErrorMessage(csvError), expected);
    QCOMPARE(SaveErrorMessage(bytesError), expected);
}

// A write that fails half way (here a file size limit, as a full disk would)
// stops the save and leaves the file that was there as it was, with no
// temporary file left beside it.
void SaveErrorTest::failedWriteKeepsTheOldFile()
{
    Fixture fixture;
    const ReportRows rows = manyRows(5000); // about 300 KB
    const QByteArray path = fixture.path("big.csv");
    QCOMPARE(SaveReportCsv(path, manyRows(1000), DisplayUnit::kilobytes(), UsFormat()), 0);
    const QByteArray old = fileBytes(path);
    QVERIFY(old.size() > 50000);

    constexpr rlim_t limit = 100000;
    struct rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = limit;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int csvError = SaveReportCsv(path, rows, DisplayUnit::kilobytes(), UsFormat());
    const int bytesError = SaveBytesToFile(path, QByteArray(limit + 1, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(csvError, EFBIG);
    QCOMPARE(bytesError, EFBIG);
    QCOMPARE(SaveErrorMessage(csvError), QStringLiteral("I/O error %1").arg(EFBIG));
    QCOMPARE(fileBytes(path), old);
    QCOMPARE(QDir(QFile::decodeName(fixture.root())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"big.csv"});
}

// A save that ends half way, by a signal that ends the program or by running
// out of memory, leaves the old file as it was and no other name beside it.
void SaveErrorTest::interruptedSaveLeavesNoTemporary_data()
{
    QTest::addColumn<int>("signal"); // 0: the writer runs out of memory
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGPIPE") << int(SIGPIPE);
    QTest::newRow("out of memory") << 0;
}

void SaveErrorTest::interruptedSaveLeavesNoTemporary()
{
    QFETCH(int, signal);
    Fixture fixture;
    fixture.write("out.csv", "old");
    const QByteArray path = fixture.path("out.csv");
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // As a program that handles none of them.
        for (const int ending : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
            std::signal(ending, SIG_DFL);
        try {
            WriteFileSafely(path, [signal](int fd) {
                WriteAllBytes(fd, QByteArray(200000, 'x'));
                if (signal == 0)
                    throw std::bad_alloc();
                ::raise(signal);
                return 0;
            });
        } catch (const std::bad_alloc&) {
            ::_exit(42);
        }
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    if (signal != 0) {
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), signal);
    } else {
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 42);
    }
    QCOMPARE(fileBytes(path), QByteArray("old"));
    QCOMPARE(QDir(QFile::decodeName(fixture.root())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"out.csv"});
}

// A folder that takes no new file while the old file may be written: writing
// it in place would destroy it when the disk is full, so the save fails,
// saying why, and the old file stays.
void SaveErrorTest::folderThatTakesNoNewFileKeepsTheOldFile()
{
    if (!DropPermissionOverride())
        QSKIP("the permission override cannot be dropped here");
    Fixture fixture;
    fixture.mkdir("locked");
    fixture.write("locked/report.csv", "old");
    fixture.chmod("locked/report.csv", 0666);
    fixture.chmod("locked", 0555);
    const int error = SaveBytesToFile(fixture.path("locked/report.csv"), "new");
    fixture.chmod("locked", 0755);
    QCOMPARE(error, EACCES);
    QCOMPARE(fileBytes(fixture.path("locked/report.csv")), QByteArray("old"));
    QCOMPARE(QDir(QFile::decodeName(fixture.path("locked"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"report.csv"});
}

// A descriptor of ours named as a file (/dev/stdout, /proc/self/fd/N) is
// written where it stands: a log that it appends to keeps what it holds.
void SaveErrorTest::descriptorsAreWrittenWithoutTruncating()
{
    Fixture fixture;
    fixture.write("log", "old\n");
    const int fd = ::open(fixture.path("log").constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    QVERIFY(fd >= 0);
    const int first = SaveBytesToFile("/proc/self/fd/" + QByteArray::number(fd), "new\n");
    const int second = SaveBytesToFile("/dev/fd/" + QByteArray::number(fd), "newer\n");
    QCOMPARE(WriteAllBytes(fd, "last\n"), 0);
    ::close(fd);
    QCOMPARE(first, 0);
    QCOMPARE(second, 0);
    QCOMPARE(fileBytes(fixture.path("log")), QByteArray("old\nnew\nnewer\nlast\n"));
}

// What a save does to what is at the target's place.
void SaveErrorTest::targets()
{
    Fixture fixture;
    ::umask(022);
    // A new file: mode 0666 less the umask.
    const QByteArray fresh = fixture.path("new.csv");
    QCOMPARE(SaveBytesToFile(fresh, "new"), 0);
    struct stat st {};
    QCOMPARE(::stat(fresh.constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0644));

    // A replaced file keeps its permissions.
    const QByteArray kept = fixture.path("kept.csv");
    fixture.write("kept.csv", "old");
    fixture.chmod("kept.csv", 0600);
    QCOMPARE(SaveBytesToFile(kept, "replaced"), 0);
    QCOMPARE(fileBytes(kept), QByteArray("replaced"));
    QCOMPARE(::stat(kept.constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));

    // A symlink stays a link; the file it leads to gets the bytes.
    fixture.mkdir("real");
    fixture.write("real/target.csv", "old");
    fixture.symlink("real/target.csv", "link.csv");
    QCOMPARE(SaveBytesToFile(fixture.path("link.csv"), "through the link"), 0);
    QCOMPARE(::lstat(fixture.path("link.csv").constData(), &st), 0);
    QVERIFY(S_ISLNK(st.st_mode));
    QCOMPARE(fileBytes(fixture.path("real/target.csv")), QByteArray("through the link"));

    // A FIFO is written directly: whoever reads it gets the bytes, and it
    // stays a FIFO.
    const QByteArray fifo = fixture.path("pipe");
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    const int reader = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QCOMPARE(SaveBytesToFile(fifo, "down the pipe"), 0);
    char buffer[64] = {};
    QCOMPARE(::read(reader, buffer, sizeof buffer), ssize_t(13));
    ::close(reader);
    QCOMPARE(QByteArray(buffer), QByteArray("down the pipe"));
    QCOMPARE(::lstat(fifo.constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));

    // Devices too: /dev/null stays a device and swallows the bytes.
    QCOMPARE(SaveBytesToFile("/dev/null", "nothing"), 0);
    QCOMPARE(::stat("/dev/null", &st), 0);
    QVERIFY(S_ISCHR(st.st_mode));
    QCOMPARE(QDir(QFile::decodeName(fixture.root())).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"kept.csv", "link.csv", "new.csv", "pipe", "real"}));
}

void SaveErrorTest::sameFile()
{
    Fixture fixture;
    fixture.mkdir("sub");
    fixture.write("a.csv", "a");
    fixture.symlink("a.csv", "link.csv");
    fixture.hardlink("a.csv", "sub/hard.csv");
    QVERIFY(NamesSameFile(fixture.path("a.csv"), fixture.path("sub/../a.csv")));
    QVERIFY(NamesSameFile(fixture.path("a.csv"), fixture.path("link.csv")));
    QVERIFY(NamesSameFile(fixture.path("a.csv"), fixture.path("sub/hard.csv")));
    QVERIFY(NamesSameFile(fixture.path("new.pdf"), fixture.path("sub/../new.pdf")));
    QVERIFY(!NamesSameFile(fixture.path("new.pdf"), fixture.path("sub/new.pdf")));
    QVERIFY(!NamesSameFile(fixture.path("a.csv"), fixture.path("new.pdf")));
    // A symlink to a file not made yet leads where that file will be.
    fixture.symlink("new.x", "dangling");
    QVERIFY(NamesSameFile(fixture.path("new.x"), fixture.path("dangling")));
    QVERIFY(!NamesSameFile(fixture.path("other.x"), fixture.path("dangling")));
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
