/*
 * Runs trovalix-report in a chosen current folder, given as an open descriptor, to check how it
 * resolves its folder argument and its output names. runIn changes folder in the child before
 * exec, so the program can start in a folder that was deleted or is too deep for a path to reach.
 * The tests compare the exit status and stderr with the kernel's own outcome, and realPath,
 * fileBytes and pdfText read back what the program named or wrote. Outputs that resolve to one
 * file, and writes cut short by a file size limit, must leave the old files byte for byte.
 */
#include "support/Fixture.h"
#include "support/ProcessRun.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace {

QProcessEnvironment environment()
{
    // The locale and time zone are fixed in the same way as in the other command tests, so
    // messages and dates compare exactly.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "en_US.UTF-8");
    env.remove("LC_ALL");
    env.insert("TZ", "UTC");
    return env;
}

// trovalix-report run with the folder open as `folderFd` as its current folder
// (which works where a path would not: deleted, or too deep to name).
ProcessRun runIn(int folderFd, const QStringList& args)
{
    return RunProgram(TROVALIX_REPORT_PATH, args, environment(), [folderFd] {
        // The lambda runs in the child before the program starts. If fchdir fails, status 99 marks
        // the failure instead of letting the program run in the wrong folder.
        if (::fchdir(folderFd) != 0)
            ::_exit(99);
    });
}

QByteArray realPath(const QByteArray& path)
{
    // When realpath fails, the result is an empty array. The buffer comes from realpath's own
    // allocation and is released with free.
    char* resolved = ::realpath(path.constData(), nullptr);
    const QByteArray result(resolved ? resolved : "");
    std::free(resolved);
    return result;
}

QByteArray fileBytes(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QByteArray pdfText(const QByteArray& pdf)
{
    // If pdftotext is missing or fails, the text is empty, and the caller then skips the check of
    // the PDF heading.
    const ProcessRun run = RunProgram("pdftotext", {QFile::decodeName(pdf), "-"});
    return run.out;
}

} // namespace

// The folder named on the command line is the one the kernel opens; the
// report names it by its real path, or says that its path cannot be known.
class ReportFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void symlinkThenParent()
    {
        Fixture fx;
        fx.mkdir("real");
        fx.mkdir("real/inner");
        fx.file("real/x.bin", 5000);
        // The link lnk points to real/inner, so the kernel resolves lnk/.. to real. Collapsing the
        // text instead would give the fixture root.
        fx.symlink("real/inner", "lnk");
        const int root = ::open(fx.root().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(root >= 0);
        const QByteArray pdf = fx.path("r.pdf");
        ProcessRun run = runIn(root, {"lnk/..", "-o", "r.csv", "--pdf", QFile::decodeName(pdf)});
        QCOMPARE(run.exitCode, 0);
        const QByteArray real = realPath(fx.path("real")) + '/';
        // The two items are inner and x.bin, and the summary names real by its resolved path.
        QVERIFY2(run.err.startsWith("2 items in " + real + ";"), run.err.constData());
        QVERIFY(fileBytes(fx.path("r.csv")).contains("\"x.bin\""));
        const QByteArray text = pdfText(pdf);
        if (!text.isEmpty())
            QVERIFY2(text.contains("TROVALIX REPORT OF " + real.toUpper()), text.constData());

        // A name through a folder that is not there fails as the kernel says.
        run = runIn(root, {"missing/../real"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("trovalix-report: cannot open 'missing/../real': No such file or directory\n"));
        run = runIn(root, {"real/x.bin"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("trovalix-report: 'real/x.bin' is not a folder\n"));
        ::close(root);
    }

    void deletedCurrentFolder()
    {
        Fixture fx;
        fx.mkdir("g");
        // An O_PATH descriptor keeps the folder reachable after rmdir, which is how the child can
        // start inside a deleted folder.
        const int gone = ::open(fx.path("g").constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(gone >= 0);
        QCOMPARE(::rmdir(fx.path("g").constData()), 0);
        ProcessRun run = runIn(gone, {"."});
        // Never another folder (the root): the deleted one, which lists
        // nothing, and said so.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QByteArray("trovalix-report: cannot read '.': the folder was deleted\n"));
        QVERIFY(run.out.isEmpty());
        // A name inside the deleted folder cannot be opened either, so this run also ends with
        // status 1.
        run = runIn(gone, {"sub"});
        QCOMPARE(run.exitCode, 1);
        ::close(gone);
    }

    void deeperThanPathMax()
    {
        Fixture fx;
        const QByteArray name(250, 'd');
        QList<int> folders{::open(fx.root().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
        // Twenty levels of 251 bytes each, counting the slash, come to 5020 bytes, more than the
        // 4096 of Linux PATH_MAX. The levels are made with mkdirat relative to the previous level.
        for (int depth = 0; depth < 20; ++depth) { // about 5,000 bytes of path
            QCOMPARE(::mkdirat(folders.last(), name.constData(), 0755), 0);
            folders << ::openat(folders.last(), name.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            QVERIFY(folders.last() >= 0);
        }
        const int leaf = ::openat(folders.last(), "leaf.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(leaf >= 0);
        QCOMPARE(::write(leaf, "12345", 5), ssize_t(5));
        ::close(leaf);

        const ProcessRun run = runIn(folders.last(), {"."});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("\"leaf.txt\""), run.out.constData());
        // Two newlines are the heading and the one row for leaf.txt.
        QCOMPARE(run.out.count('\n'), 2);
        QVERIFY2(run.err.contains("cannot be known"), run.err.constData());
        QVERIFY2(run.err.contains("\n1 items in ./;"), run.err.constData());

        // Too deep for the temporary folder to remove by path: undone here.
        QCOMPARE(::unlinkat(folders.last(), "leaf.txt", 0), 0);
        // The levels are removed from the deepest up, each one by name relative to its still-open
        // parent.
        for (qsizetype i = folders.size() - 1; i > 0; --i) {
            ::close(folders[i]);
            QCOMPARE(::unlinkat(folders[i - 1], name.constData(), AT_REMOVEDIR), 0);
        }
        ::close(folders.first());
    }

    void outputsNamingOneFile_data()
    {
        QTest::addColumn<QStringList>("outputs"); // relative to the fixture
        QTest::newRow("same name") << QStringList{"-o", "r", "--pdf", "r"};
        QTest::newRow("through ..") << QStringList{"-o", "sub/../r", "--pdf", "r"};
        // The link points to old.csv, which exists, so both outputs name one file even though the
        // names differ.
        QTest::newRow("existing, through a link") << QStringList{"-o", "old.csv", "--pdf", "link"};
    }
    void outputsNamingOneFile()
    {
        QFETCH(QStringList, outputs);
        Fixture fx;
        fx.mkdir("sub");
        fx.write("old.csv", "keep");
        fx.symlink("old.csv", "link");
        const int root = ::open(fx.root().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const ProcessRun run = runIn(root, outputs + QStringList{"sub"});
        ::close(root);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains("name the same file"), run.err.constData());
        // The refusal leaves the existing file unchanged and creates nothing named r.
        QCOMPARE(fileBytes(fx.path("old.csv")), QByteArray("keep"));
        QVERIFY(!QFile::exists(QFile::decodeName(fx.path("r"))));
    }

    // A write that fails (a file size limit here, as a full disk would) leaves
    // every old output file as it was.
    void failedWritesKeepTheOldFiles()
    {
        Fixture fx;
        fx.mkdir("tree");
        for (int i = 0; i < 100; ++i)
            fx.write("tree/a rather long file name to make the report grow " + QByteArray::number(i), "x");
        const QByteArray old(3000, 'o');
        for (const char* name : {"old.csv", "old.pdf", "old.png"})
            fx.write(name, old);
        const auto limited = [] {
            // The limit applies in the child only. SIGXFSZ is ignored so that a write past 2000
            // bytes fails with EFBIG, "File too large", instead of killing the program.
            struct rlimit limit {2000, 2000};
            ::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
        const QString tree = QFile::decodeName(fx.path("tree"));
        const QList<QStringList> runs{{"-o", QFile::decodeName(fx.path("old.csv")), tree},
                                      {"--pdf", QFile::decodeName(fx.path("old.pdf")), tree},
                                      {"--chart", "bar", "--png", QFile::decodeName(fx.path("old.png")), tree}};
        for (const QStringList& args : runs) {
            const ProcessRun run = RunProgram(TROVALIX_REPORT_PATH, args, environment(), limited);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains("File too large"), run.err.constData());
        }
        for (const char* name : {"old.csv", "old.pdf", "old.png"})
            QCOMPARE(fileBytes(fx.path(name)), old);
        // The check counts files only, so the folder tree is left out. Exactly three files show
        // that no new or leftover output was made beside the old ones.
        QCOMPARE(QDir(QFile::decodeName(fx.root())).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }
};

QTEST_GUILESS_MAIN(ReportFolderTest)
#include "tst_reportfolder.moc"
