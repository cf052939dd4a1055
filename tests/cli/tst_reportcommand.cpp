/*
 * Runs the trovalix-report program as a child process over small fixture trees and checks its exit
 * status, standard output and standard error. Most tests build the same tree with buildTree, run
 * the program through runReport, and compare the CSV rows and the summary line byte for byte.
 * runReport fixes the language and time zone so that numbers and dates come out the same
 * everywhere. It can also wrap the program in another command (sh, setpriv) to set limits or drop
 * privileges first. Exit status 0 means success, 1 a failure to read or write, 2 a usage error and
 * 3 a report written with unread folders.
 */
#include "app/cli/ReportFolder.h"
#include "support/Fixture.h"
#include "support/PeBuilder.h"
#include "support/ProcessRun.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// AddressSanitizer reserves far more address space than `ulimit -v` leaves:
// the tests of running short of memory cannot run in that build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif

// The optional prefix is a command line that wraps the program, for example sh -c with a script in
// which $0 becomes the report path and $@ the test's arguments.
ProcessRun runReport(const QStringList& args, const QByteArray& lang = "en_US.UTF-8", const QStringList& prefix = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", QString::fromLatin1(lang));
    // Removing LC_ALL lets the LANG given here set the number and date formats, such as the German
    // decimal comma in one row.
    env.remove("LC_ALL");
    // With a UTC time zone, the timestamps set by buildTree show as the calendar times written
    // beside them.
    env.insert("TZ", "UTC");
    if (prefix.isEmpty())
        return RunProgram(TROVALIX_REPORT_PATH, args, env);
    return RunProgram(prefix.front(), prefix.mid(1) + QStringList{TROVALIX_REPORT_PATH} + args, env);
}

// A small tree with known sizes and times.
void buildTree(Fixture& fx)
{
    // With the 4096-byte cluster size the tests pass, docs holds 14096 actual bytes: a is 10000
    // bytes and b is 4096 bytes.
    fx.mkdir("docs");
    fx.file("docs/a", 10000);
    fx.file("docs/b", 4096);
    fx.file("notes.txt", 1536);
    fx.file("empty", 0);
    // The times are set after the files are created, because creating docs/a and docs/b would
    // otherwise change the modification time of docs.
    fx.touch("docs", 983710923);      // 2001-03-04 13:02:03 UTC
    fx.touch("notes.txt", 946598400); // 1999-12-31 00:00:00 UTC
    fx.touch("empty", 983664000);     // 2001-03-04 00:00:00 UTC
}

} // namespace

// Each slot is one Qt Test case, and each _data slot supplies the rows for the slot of the same
// name.
class ReportCommandTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void report_data();
    void report();
    void unreadFoldersExitThree_data();
    void unreadFoldersExitThree();
    void tightMemoryNeverAborts();
    void outOfMemoryEndsWithAMessage();
    void pdfOutOfMemoryEndsWithAMessage();
    void outputFileMatchesStandardOutput();
    void usageErrors_data();
    void usageErrors();
    void outputsOnOneFile_data();
    void outputsOnOneFile();
    void standardOutputKeepsWhatItHolds_data();
    void standardOutputKeepsWhatItHolds();
    void folderErrors();
    void helpAndVersion();
    void fileSystemRoots();
    void versionInfo();
};

void ReportCommandTest::report_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("summary");
    // Every expected CSV starts with this quoted heading of eight columns, and every line ends in
    // CRLF.
    const QByteArray header = "\"Name\",\"Actual Size\",\"Allocated Size\",\"Efficiency\",\"Slice\",\"Version\",\"Modified\",\"Attributes\"\r\n";
    // Worked through for the docs row: 14096 actual bytes over 20480 allocated gives 68.8%, shown
    // as 69%, and 20KB of the 28KB total gives a slice of 71.4%. The summary works out the same
    // way: 14096 + 1536 actual bytes over 28672 allocated gives 55%. The row for the midnight time
    // shows no time of day.
    QTest::newRow("default: allocated, descending")
        << QStringList{} << QByteArray("en_US.UTF-8")
        << header + "\"docs\",\"14KB\",\"20KB\",\"69%\",\"71.4%\",\"\",\"3/4/2001 1:02:03 PM\",\"d\"\r\n"
                    "\"empty\",\"0KB\",\"4KB\",\"0%\",\"14.3%\",\"\",\"3/4/2001\",\"a\"\r\n"
                    "\"notes.txt\",\"2KB\",\"4KB\",\"38%\",\"14.3%\",\"\",\"12/31/1999\",\"a\"\r\n"
        << QByteArray("3 items in %; actual size 15KB; allocated size 28KB; efficiency 55%\n");
    QTest::newRow("one walking thread: the same")
        << QStringList{"--threads", "1"} << QByteArray("en_US.UTF-8")
        << header + "\"docs\",\"14KB\",\"20KB\",\"69%\",\"71.4%\",\"\",\"3/4/2001 1:02:03 PM\",\"d\"\r\n"
                    "\"empty\",\"0KB\",\"4KB\",\"0%\",\"14.3%\",\"\",\"3/4/2001\",\"a\"\r\n"
                    "\"notes.txt\",\"2KB\",\"4KB\",\"38%\",\"14.3%\",\"\",\"12/31/1999\",\"a\"\r\n"
        << QByteArray("3 items in %; actual size 15KB; allocated size 28KB; efficiency 55%\n");
    // The (Files) row joins notes.txt and empty: 1536 actual bytes over 8KB allocated gives
    // 18.75%, shown as 19%, and 8KB of 28KB gives a slice of 28,6%.
    QTest::newRow("by name, ascending, files folded, German")
        << QStringList{"--sort", "name", "--ascending", "--files-folder"} << QByteArray("de_DE.UTF-8")
        << header + "\"(Files)\",\"2KB\",\"8KB\",\"19%\",\"28,6%\",\"\",\"\",\"\"\r\n"
                    "\"docs\",\"14KB\",\"20KB\",\"69%\",\"71,4%\",\"\",\"04.03.2001 13:02:03\",\"d\"\r\n"
        << QByteArray("2 items in %; actual size 15KB; allocated size 28KB; efficiency 55%\n");
    // Here --sort takes the column as a number, 6, and these rows come out in order of the
    // Modified column, oldest first.
    QTest::newRow("modified ascending in megabytes")
        << QStringList{"--sort=6", "--ascending", "--megabytes"} << QByteArray("en_US.UTF-8")
        << header + "\"notes.txt\",\"0MB\",\"0MB\",\"38%\",\"0.0%\",\"\",\"12/31/1999\",\"a\"\r\n"
                    "\"empty\",\"0MB\",\"0MB\",\"0%\",\"0.0%\",\"\",\"3/4/2001\",\"a\"\r\n"
                    "\"docs\",\"0MB\",\"0MB\",\"69%\",\"0.0%\",\"\",\"3/4/2001 1:02:03 PM\",\"d\"\r\n"
        << QByteArray("3 items in %; actual size 0MB; allocated size 0MB; efficiency 55%\n");
    // The fixture's root is not a file system root, so --free-space adds no row here and the
    // totals match the default case.
    QTest::newRow("free space only at a file system's root")
        << QStringList{"--free-space", "--sort", "name", "--descending"} << QByteArray("en_US.UTF-8")
        << header + "\"notes.txt\",\"2KB\",\"4KB\",\"38%\",\"14.3%\",\"\",\"12/31/1999\",\"a\"\r\n"
                    "\"empty\",\"0KB\",\"4KB\",\"0%\",\"14.3%\",\"\",\"3/4/2001\",\"a\"\r\n"
                    "\"docs\",\"14KB\",\"20KB\",\"69%\",\"71.4%\",\"\",\"3/4/2001 1:02:03 PM\",\"d\"\r\n"
        << QByteArray("3 items in %; actual size 15KB; allocated size 28KB; efficiency 55%\n");
}

void ReportCommandTest::report()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, lang);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, summary);
    Fixture fx;
    buildTree(fx);
    // Every case passes the cluster size, so the allocated sizes do not depend on the file system
    // the fixture lives on.
    const ProcessRun run = runReport(options + QStringList{"--cluster-size", "4096", QString(fx.root())}, lang);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, expected);
    // The % in each expected summary stands for the fixture root, which is only known at run time.
    QCOMPARE(run.err, summary.replace("%;", fx.root() + ";"));
}

void ReportCommandTest::outputFileMatchesStandardOutput()
{
    Fixture fx;
    buildTree(fx);
    fx.mkdir("out");
    const ProcessRun toStdout = runReport({"--cluster-size=4096", QString(fx.path("docs"))});
    // The two runs differ only in -o, so a matching file shows that -o changes where the CSV goes
    // and not what it holds.
    const ProcessRun toFile = runReport({"-o", QString(fx.path("out/r.csv")), "--cluster-size=4096", QString(fx.path("docs"))});
    QCOMPARE(toFile.exitCode, 0);
    QVERIFY(toFile.out.isEmpty());
    QFile file(QString(fx.path("out/r.csv")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), toStdout.out);
    // The summary still goes to standard error when the CSV goes to a file; 14KB, 20KB and 69% are
    // the docs row of the default case.
    QCOMPARE(toFile.err, "2 items in " + fx.path("docs/") + "; actual size 14KB; allocated size 20KB; efficiency 69%\n");
}

void ReportCommandTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown option") << QStringList{"--bogus", "/"} << QByteArray("unknown option '--bogus'");
    QTest::newRow("bad column") << QStringList{"--sort", "size", "/"} << QByteArray("unknown sort column 'size'");
    QTest::newRow("column out of range") << QStringList{"--sort", "8", "/"} << QByteArray("unknown sort column '8'");
    QTest::newRow("missing value") << QStringList{"/", "--sort"} << QByteArray("option '--sort' needs a value");
    QTest::newRow("zero cluster") << QStringList{"--cluster-size", "0", "/"} << QByteArray("bad cluster size '0'");
    QTest::newRow("text cluster") << QStringList{"--cluster-size", "4k", "/"} << QByteArray("bad cluster size '4k'");
    QTest::newRow("no threads") << QStringList{"--threads", "0", "/"} << QByteArray("bad thread count '0'");
    QTest::newRow("text threads") << QStringList{"--threads=two", "/"} << QByteArray("bad thread count 'two'");
    QTest::newRow("flag with value") << QStringList{"--megabytes=yes", "/"} << QByteArray("option '--megabytes' takes no value");
    // One-letter options run together: a flag's "=" is a value it refuses, an
    // option that takes a value ends the run.
    QTest::newRow("short flag with value") << QStringList{"-h=x"} << QByteArray("option '-h' takes no value");
    // Both letters of -hh are h, so the message quotes the whole run as written rather than just
    // the letter that took the value.
    QTest::newRow("second short flag with value") << QStringList{"-hh=x"} << QByteArray("option '-hh' takes no value");
    QTest::newRow("short value missing") << QStringList{"-ho"} << QByteArray("option '-ho' needs a value");
    QTest::newRow("unknown in a run") << QStringList{"-hx", "/"} << QByteArray("unknown option '-x'");
    // The -q and --q options are both unknown, and the message names the first one as written;
    // arguments are checked in order, as the next row also shows.
    QTest::newRow("unknown named as written") << QStringList{"-q", "--q", "/"} << QByteArray("unknown option '--q'");
    QTest::newRow("unknown before a missing value") << QStringList{"--bogus", "--sort"} << QByteArray("unknown option '--bogus'");
    // An empty name after -- is reported as the bare '--' and not taken as an empty option name.
    QTest::newRow("empty long name") << QStringList{"--=x", "/"} << QByteArray("unknown option '--'");
    QTest::newRow("no path") << QStringList{"--megabytes"} << QByteArray("no PATH given");
    QTest::newRow("two paths") << QStringList{"/", "/tmp"} << QByteArray("only one PATH can be given");
}

void ReportCommandTest::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    const ProcessRun run = runReport(args);
    // A usage error writes nothing to standard output and prints the usage text after the message,
    // which starts with the program name.
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.startsWith("trovalix-report: " + message), run.err.constData());
    QVERIFY(run.err.contains("Usage: trovalix-report [OPTIONS] PATH"));
}

// Two outputs that lead to one file, standard output included, are refused
// before anything is written; the names are taken in the fixture's root.
void ReportCommandTest::outputsOnOneFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("export and CSV to standard output") << QStringList{"--export", "-", "-o", "/dev/stdout"};
    QTest::newRow("both as -") << QStringList{"--export", "-", "-o", "-"};
    QTest::newRow("descriptor 1") << QStringList{"-o", "-", "--export", "/proc/self/fd/1"};
    // The symlink sl points to new.x, which does not exist yet, so the program has to see through
    // the link before either file is made.
    QTest::newRow("symlink to the export not made yet") << QStringList{"--export", "new.x", "-o", "sl"};
    QTest::newRow("symlink to the PDF not made yet") << QStringList{"--pdf", "sl.pdf", "-o", "new.pdf"};
}

void ReportCommandTest::outputsOnOneFile()
{
    QFETCH(QStringList, args);
    Fixture fx;
    buildTree(fx);
    fx.symlink("new.x", "sl");
    fx.symlink("new.pdf", "sl.pdf");
    // Names that start with - or / stay as they are, so "-" and the /dev and /proc paths keep
    // their meaning. Every other name is made absolute inside the fixture.
    for (QString& arg : args)
        if (!arg.startsWith('-') && !arg.startsWith('/'))
            arg = QString(fx.path(arg.toLatin1()));
    const ProcessRun run = runReport(args + QStringList{QString(fx.path("docs"))});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("name the same file"), run.err.constData());
    QVERIFY(run.out.isEmpty());
    // Neither link target may have been created, which shows that the refusal came before any
    // output was opened.
    QVERIFY(!QFile::exists(QString(fx.path("new.x"))));
    QVERIFY(!QFile::exists(QString(fx.path("new.pdf"))));
}

// Standard output, named any way, is written where it stands: what the shell
// appends to keeps what it held; "-o -" writes no file named "-".
void ReportCommandTest::standardOutputKeepsWhatItHolds_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("-o /dev/stdout") << QStringLiteral("-o /dev/stdout");
    QTest::newRow("-o -") << QStringLiteral("-o -");
    QTest::newRow("--export /dev/stdout") << QStringLiteral("--export /dev/stdout");
}

void ReportCommandTest::standardOutputKeepsWhatItHolds()
{
    QFETCH(QString, output);
    Fixture fx;
    buildTree(fx);
    fx.mkdir("out");
    fx.write("out/log", "earlier\n");
    // The %1 is not quoted, so the shell splits an option such as "-o /dev/stdout" into two words.
    // $1 is the out folder, $2 the scanned folder, and the appending redirection turns standard
    // output into log.
    const QString script = QStringLiteral("cd \"$1\" && \"$0\" %1 \"$2\" >> log").arg(output);
    const ProcessRun run = runReport({QString(fx.path("out")), QString(fx.path("docs"))}, "en_US.UTF-8", {"sh", "-c", script});
    QCOMPARE(run.exitCode, 0);
    QFile log(QString(fx.path("out/log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray written = log.readAll();
    QVERIFY2(written.startsWith("earlier\n") && written.size() > 100, written.constData());
    // "-o" writes a CSV row, here a as 10KB for its 10000 bytes, while "--export" writes the
    // "name":"a" form. So each case checks that its own format reached the log.
    QVERIFY(written.contains(output.startsWith("--export") ? "\"name\":\"a\"" : "\"a\",\"10KB\""));
    QVERIFY(!QFile::exists(QString(fx.path("out/-"))));
}

void ReportCommandTest::folderErrors()
{
    Fixture fx;
    buildTree(fx);
    ProcessRun run = runReport({QString(fx.path("missing"))});
    QCOMPARE(run.exitCode, 1);
    // A missing path fails with status 1, and the message quotes the path and the system's error
    // text.
    QCOMPARE(run.err, "trovalix-report: cannot open '" + fx.path("missing") + "': No such file or directory\n");
    QVERIFY(run.out.isEmpty());

    run = runReport({QString(fx.path("notes.txt"))});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "trovalix-report: '" + fx.path("notes.txt") + "' is not a folder\n");

    // Writing to /dev/full always fails with "No space left on device", so the write error is
    // produced without filling a disk.
    run = runReport({"-o", "/dev/full", QString(fx.root())});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QByteArray("trovalix-report: cannot write the report to '/dev/full': No space left on device\n"));

    // A folder the user may not read: run as an unprivileged user.
    fx.chmod("", 0755);
    // The fixture root is made 0755 so that user 65534 can reach docs, which now has no
    // permissions at all.
    fx.chmod("docs", 0);
    run = runReport({QString(fx.path("docs"))}, "en_US.UTF-8", {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    // The permissions are restored before any check that could end the test early, so that the
    // fixture can still remove docs.
    fx.chmod("docs", 0755);
    // A status of -1 is taken to mean that setpriv could not be started, so the test is skipped
    // rather than failed.
    if (run.exitCode == -1)
        QSKIP("setpriv is not available");
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, "trovalix-report: cannot read '" + fx.path("docs") + "': Permission denied\n");
}

void ReportCommandTest::helpAndVersion()
{
    ProcessRun run = runReport({"--help"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith("Usage: trovalix-report [OPTIONS] PATH\n"));
    run = runReport({"--version"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("trovalix-report 2.0\n"));
}

void ReportCommandTest::fileSystemRoots()
{
    // The path /proc/ passes because proc is mounted there as its own file system.
    QVERIFY(IsFileSystemRoot("/"));
    QVERIFY(IsFileSystemRoot("/proc/"));
    Fixture fx;
    fx.mkdir("sub");
    QVERIFY(!IsFileSystemRoot(fx.path("sub/")));
    // A missing path is not counted as a file system root.
    QVERIFY(!IsFileSystemRoot(fx.path("missing/")));
}

void ReportCommandTest::versionInfo()
{
    Fixture fx;
    fx.write("app.exe", BuildVersionedPe(PeFormat::Pe32Plus, "040904E4", {{"ProductVersion", "4.00.950"}}));
    fx.write("lib.dll", BuildVersionedPe(PeFormat::Pe32, "040904B0", {{"ProductVersion", "7.7"}}));
    fx.write("notes.txt", "MZ");
    fx.mkdir("sub");
    fx.write("sub/inner.dll", BuildVersionedPe(PeFormat::Pe32, "040904E4", {{"ProductVersion", "9"}}));
    const QStringList args{QString(fx.root())};

    // Name and Version of every row, by name.
    auto versions = [](const QByteArray& csv) {
        QStringList lines;
        // The first line is the heading, and it is dropped before the rows are read.
        for (const QByteArray& line : csv.split('\n').mid(1)) {
            const QList<QByteArray> fields = line.split(',');
            // Only rows that split into exactly eight fields are kept, so a name holding a comma
            // would be left out. Field 0 is Name and field 5 is Version.
            if (fields.size() == 8)
                lines << QString::fromUtf8(fields[0] + ',' + fields[5]);
        }
        // The rows are sorted so that the check does not depend on the sort order the program
        // uses.
        lines.sort();
        return lines;
    };
    // With --version-info the Version column is filled from the version resource of each PE file.
    // A file holding only "MZ" and the folder sub get an empty value, and sub/inner.dll does not
    // appear as a row of the root.
    ProcessRun run = runReport(QStringList{"--version-info"} + args);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(versions(run.out),
             (QStringList{"\"app.exe\",\"4.00.950\"", "\"lib.dll\",\"1.2.0.3\"", "\"notes.txt\",\"\"", "\"sub\",\"\""}));

    // Without the option, every Version cell stays empty, even for the PE files.
    run = runReport(args);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(versions(run.out),
             (QStringList{"\"app.exe\",\"\"", "\"lib.dll\",\"\"", "\"notes.txt\",\"\"", "\"sub\",\"\""}));
}

void ReportCommandTest::unreadFoldersExitThree_data()
{
    QTest::addColumn<QStringList>("prefix");
    QTest::addColumn<QByteArray>("named"); // empty: everything was read
    // Without the capabilities that read past permissions, even as root.
    QTest::newRow("folder without permissions")
        << QStringList{"setpriv", "--bounding-set=-dac_override,-dac_read_search,-fowner", "--"} << QByteArray("locked");
    // Descriptors the test itself inherited are closed first, so the limit
    // leaves the same room wherever the test runs. Besides standard input,
    // output and error the walk holds the scanned folder and the folder a
    // level-one entry is, and needs two levels below that to go any deeper.
    const auto limited = [](int descriptors) {
        // The closes and ulimit run inside the shell, and the final exec replaces the shell with
        // the program, so the program inherits the limit.
        return QStringList{"sh", "-c",
                           QString("exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&-; ulimit -n %1; exec \"$0\" \"$@\"").arg(descriptors)};
    };
    // With five descriptors, standard input, output and error plus the root and deep use all five,
    // so opening deep/a fails.
    QTest::newRow("five descriptors") << limited(5) << QByteArray("deep/a");
    QTest::newRow("six descriptors") << limited(6) << QByteArray("deep/a/b");
    QTest::newRow("seven descriptors, any depth") << limited(7) << QByteArray();
}

// What cannot be read is named on standard error and the exit status says so;
// the report is still written whole.
void ReportCommandTest::unreadFoldersExitThree()
{
    QFETCH(QStringList, prefix);
    QFETCH(QByteArray, named);
    // The skip depends on the data tag, so only the case with the tightest limit is skipped.
    if (addressSanitizer && QByteArray(QTest::currentDataTag()) == "five descriptors")
        QSKIP("the address sanitizer's runtime takes descriptors of its own before the program starts");
    Fixture fx;
    fx.mkdir("locked");
    fx.file("locked/secret", 100000);
    // deep gets five more levels, down to deep/a/b/c/d/e, and the 5000-byte file f sits at the
    // bottom.
    QByteArray deep = "deep";
    fx.mkdir(deep);
    for (const char* level : {"a", "b", "c", "d", "e"}) {
        deep += QByteArray("/") + level;
        fx.mkdir(deep);
    }
    fx.file(deep + "/f", 5000);
    fx.file("top", 3000);
    // In the case with seven descriptors, locked stays readable, so that run must finish with
    // nothing unread.
    if (!named.isEmpty())
        fx.chmod("locked", 0);
    const ProcessRun run = runReport({"--threads", "1", QString::fromUtf8(fx.root())}, "en_US.UTF-8", prefix);
    // The permissions are restored before the checks, so that the fixture can still remove locked
    // even when a check fails.
    fx.chmod("locked", 0755);
    // The root holds three entries, deep, locked and top, and all three rows appear even when some
    // folders could not be read.
    QCOMPARE(run.out.count("\r\n"), 4); // the heading and three rows
    if (named.isEmpty()) {
        QVERIFY2(run.err.indexOf("cannot read") < 0, run.err.constData());
        QCOMPARE(run.exitCode, 0);
        // The 5KB of deep can only come from f at the bottom, so it shows that the walk reached
        // every level.
        QVERIFY2(run.out.contains("\"deep\",\"5KB\""), run.out.constData());
        return;
    }
    // Only a name under the root is checked. Whether locked is also reported depends on the
    // capabilities the run keeps.
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.err.contains("trovalix-report: cannot read '" + fx.path(named) + "'"), run.err.constData());
}

// Under any limit of address space the command ends with a status of its own:
// threads or memory that cannot be had end it with a message, never an abort
// (127: not even the libraries could be loaded).
void ReportCommandTest::tightMemoryNeverAborts()
{
    if (addressSanitizer)
        QSKIP("the address sanitizer needs more address space than the limits leave");
    Fixture fx;
    buildTree(fx);
    // The limit goes from 60000 to 110000 KB in steps of 2000, which is 26 runs, and ulimit -v
    // takes its value in KB.
    for (int limit = 60000; limit <= 110000; limit += 2000) {
        const ProcessRun run = runReport({QString::fromUtf8(fx.root())}, "en_US.UTF-8",
                                         {"sh", "-c", QStringLiteral("ulimit -v %1; exec \"$0\" \"$@\"").arg(limit)});
        // The failure message gives the limit, the status and standard error, so that the failing
        // limit can be repeated by hand.
        QVERIFY2(run.exitCode == 0 || run.exitCode == 1 || run.exitCode == 127,
                 qPrintable(QStringLiteral("limit %1 KB: status %2: %3").arg(limit).arg(run.exitCode).arg(QString::fromLocal8Bit(run.err))));
        if (run.exitCode == 0)
            QCOMPARE(run.out.count("\r\n"), 4); // the heading and three rows
    }
}

// A folder too large for the memory the process may have: the command says so
// and exits 1 rather than aborting.
// The PDF, made with too little memory at any point of its drawing, ends with
// the message and status 1, never an abort; the old PDF stays, alone.
void ReportCommandTest::pdfOutOfMemoryEndsWithAMessage()
{
    if (addressSanitizer)
        QSKIP("the address sanitizer needs more address space than the limits leave");
    Fixture fx;
    fx.mkdir("many");
    // The 300 files make the PDF long enough that some limits run out while it is being drawn.
    for (int i = 0; i < 300; ++i)
        fx.file("many/file" + QByteArray::number(i), 100);
    fx.mkdir("out");
    fx.write("out/report.pdf", "old");
    int outOfMemory = 0;
    // The limit goes from 80000 to 200000 KB in steps of 8000, which is 16 runs.
    for (int limit = 80000; limit <= 200000; limit += 8000) {
        const ProcessRun run = runReport({QString(fx.path("many")), "--pdf", QString(fx.path("out/report.pdf"))}, "en_US.UTF-8",
                                         {"sh", "-c", QStringLiteral("ulimit -v %1; exec \"$0\" \"$@\"").arg(limit)});
        // Fontconfig, loading its configuration at the start, may itself crash
        // on a failed allocation (a C library, outside our reach); an
        // exception thrown out of a destructor is ours and aborts.
        QVERIFY2(!run.err.contains("terminate called"),
                 qPrintable(QStringLiteral("limit %1 KB: status %2: %3").arg(limit).arg(run.exitCode).arg(QString::fromLocal8Bit(run.err))));
        // Only runs that ended with this exact message count, so a crash from any other cause does
        // not add to the count.
        if (run.exitCode == 1 && run.err.contains("trovalix-report: out of memory\n"))
            ++outOfMemory;
        // The check runs after every limit, so a temporary file left behind by any single run
        // fails the test.
        QCOMPARE(QDir(QString(fx.path("out"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"report.pdf"});
    }
    QVERIFY(outOfMemory > 0); // some limit fell inside the drawing
}

void ReportCommandTest::outOfMemoryEndsWithAMessage()
{
    if (addressSanitizer)
        QSKIP("the address sanitizer needs more address space than the limits leave");
    Fixture fx;
    fx.mkdir("wide");
    // Joining the names to an absolute folder lets ::open create each file without changing the
    // current folder.
    const QByteArray wide = fx.path("wide") + '/';
    // Long names: the rows keep every name, so they need far more than the limit.
    for (int i = 0; i < 300000; ++i) {
        // rightJustified pads each number on the left with 'n' up to 250 characters. The number 7,
        // for example, becomes 249 n's followed by 7, so every name is distinct.
        const QByteArray name = wide + QByteArray::number(i).rightJustified(250, 'n');
        // Each file is created empty and closed at once, so at most one descriptor is open at a
        // time while the 300000 files are made.
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    const ProcessRun run = runReport({QString::fromUtf8(wide)}, "en_US.UTF-8",
                                     {"sh", "-c", "ulimit -v 200000; exec \"$0\" \"$@\""});
    // The limit of 200000 KB is far below what 300000 names of 250 bytes each need once held as
    // rows, so the run has to fail with status 1.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("trovalix-report: out of memory"), run.err.constData());
}

QTEST_GUILESS_MAIN(ReportCommandTest)
#include "tst_reportcommand.moc"
