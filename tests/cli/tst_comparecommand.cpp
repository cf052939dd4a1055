/*
 * Tests the report program's comparison mode by running it as a child process and checking its CSV
 * on standard output, its summary on standard error and its exit status. A tree is built and
 * exported with a fixed cluster size, changed, and exported again. The two states are then
 * compared as export against export, export against the live folder, through gzip or standard
 * input, or with the report written to a file. Further cases cover the --folder option on both
 * sides, entries made uncertain by locked folders or mounts, exports written by ncdu, differing
 * cluster sizes, and rejected command lines.
 */
#include "support/Fixture.h"
#include "support/ProcessRun.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// Fixes the locale and time zone so that the summary lines and sizes the tests compare byte for
// byte do not depend on the machine's settings.
QProcessEnvironment reportEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "en_US.UTF-8");
    env.remove("LC_ALL");
    env.insert("TZ", "UTC");
    return env;
}

// As root, without the capabilities that read past permissions, so that a
// locked folder is unreadable to the program as to a user.
QStringList withoutOverride(const QString& program, const QStringList& args)
{
    // Capabilities are dropped only when running as root and setpriv can be found; the returned
    // list is setpriv's own arguments followed by the program and its arguments.
    if (::geteuid() == 0 && !QStandardPaths::findExecutable("setpriv").isEmpty())
        return QStringList{"--bounding-set", "-dac_override,-dac_read_search,-fowner", program} + args;
    // An empty list tells runProgram to start the program directly, with no setpriv in front.
    return {};
}

ProcessRun runProgram(const QString& program, const QStringList& args)
{
    const QStringList dropped = withoutOverride(program, args);
    // Both branches use the same environment, so the locale and time zone stay fixed whether or
    // not setpriv is in front.
    return dropped.isEmpty() ? RunProgram(program, args, reportEnvironment())
                             : RunProgram("setpriv", dropped, reportEnvironment());
}

ProcessRun runReport(const QStringList& args)
{
    return runProgram(TROVALIX_REPORT_PATH, args);
}

// Runs a shell command line with the program as "$R".
ProcessRun runShell(const QString& line)
{
    QProcessEnvironment env = reportEnvironment();
    // The program path is passed through the environment rather than pasted into the line, so each
    // row can quote "$R" itself and a path with spaces still works.
    env.insert("R", TROVALIX_REPORT_PATH);
    // Unlike runReport, this does not drop capabilities, because the shell lines only run the
    // program against exports and the folder as it is now.
    return RunProgram("sh", {"-c", line}, env);
}

QString s(const QByteArray& bytes)
{
    // Fixture paths are bytes; decodeName turns them into the QString that argument lists need,
    // the reverse of how the program will encode them again.
    return QFile::decodeName(bytes);
}

bool lockedFoldersUnreadable()
{
    // Uses the same condition as withoutOverride: a non-root user is always bound by permissions,
    // and root is bound only when setpriv can drop the overriding capabilities.
    return ::geteuid() != 0 || !QStandardPaths::findExecutable("setpriv").isEmpty();
}

// The CSV uses CRLF line ends and quotes every field; each comparison output starts with this row.
const QByteArray header = "\"Name\",\"Status\",\"Old Allocated Size\",\"New Allocated Size\",\"Change\"\r\n";

// The folder d/ as it was (old) and as it is (new): every status, a folder
// renamed, a file that became a folder, a second name of a file, empty folders.
struct ChangedTree {
    Fixture fx;
    // The absolute path of d as bytes; the summary line names it with a trailing slash.
    QByteArray folder;

    ChangedTree()
    {
        folder = fx.path("d");
        fx.mkdir("d");
        fx.file("d/same.txt", 5000);
        fx.mkdir("d/grows");
        fx.file("d/grows/a", 10000);
        fx.mkdir("d/shrinks");
        fx.file("d/shrinks/big", 200000);
        fx.file("d/shrinks/small", 1000);
        fx.file("d/gone", 3000);
        fx.mkdir("d/photos");
        fx.file("d/photos/a.jpg", 50000);
        fx.file("d/thing", 10000);
        fx.mkdir("d/links");
        fx.file("d/links/a", 10000);
        fx.mkdir("d/empty");
    }
    // Must run after the old export and before the new one; the steps are ordered so that d/thing
    // is unlinked before a folder takes its name, making a file that became a folder.
    void change()
    {
        fx.file("d/grows/b", 300000);
        QVERIFY(::unlink(fx.path("d/shrinks/big").constData()) == 0);
        QVERIFY(::unlink(fx.path("d/gone").constData()) == 0);
        // A rename is not tracked: the expected CSV shows photos as removed and pictures as new,
        // each with its full 52KB.
        QVERIFY(::rename(fx.path("d/photos").constData(), fx.path("d/pictures").constData()) == 0);
        QVERIFY(::unlink(fx.path("d/thing").constData()) == 0);
        fx.mkdir("d/thing");
        fx.file("d/thing/part", 20000);
        fx.hardlink("d/links/a", "d/links/b");  // one file, counted once in its folder
        fx.hardlink("d/links/a", "d/top-link"); // and once more as an entry of its own
        fx.file("d/fresh", 70000);
        fx.mkdir("d/emptynew");
    }
};

// With clusters of 4096 bytes.
const QByteArray changedCsv = header
    + "\"grows\",\"grown\",\"12KB\",\"308KB\",\"+296KB\"\r\n"
      "\"fresh\",\"new\",\"\",\"72KB\",\"+72KB\"\r\n"
      "\"pictures\",\"new\",\"\",\"52KB\",\"+52KB\"\r\n"
      "\"top-link\",\"new\",\"\",\"12KB\",\"+12KB\"\r\n"
      "\"thing\",\"grown\",\"12KB\",\"20KB\",\"+8KB\"\r\n"
      "\"empty\",\"same\",\"0KB\",\"0KB\",\"0KB\"\r\n"
      "\"emptynew\",\"new\",\"\",\"0KB\",\"0KB\"\r\n"
      "\"links\",\"same\",\"12KB\",\"12KB\",\"0KB\"\r\n"
      "\"same.txt\",\"same\",\"8KB\",\"8KB\",\"0KB\"\r\n"
      "\"gone\",\"removed\",\"4KB\",\"\",\"-4KB\"\r\n"
      "\"photos\",\"removed\",\"52KB\",\"\",\"-52KB\"\r\n"
      "\"shrinks\",\"shrunk\",\"200KB\",\"4KB\",\"-196KB\"\r\n";

} // namespace

// Each slot is run by QTest in turn; a slot with a _data partner runs once for every row that the
// partner adds.
class CompareCommandTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyStatus_data();
    void everyStatus();
    void folderOnBothSides();
    void uncertainOnEitherSide_data();
    void uncertainOnEitherSide();
    void ncduExportAgainstLiveScan();
    void clusterSizesOfTheSides();
    void usageAndReadErrors_data();
    void usageAndReadErrors();
};

void CompareCommandTest::everyStatus_data()
{
    // $R: the program; $O, $N: the old and new exports (plain); $D: the folder now.
    QTest::addColumn<QString>("line");
    // The old export is compared with the new export; the rest of the rows must give the same CSV
    // by other routes.
    QTest::newRow("export against export") << "\"$R\" --compare \"$O\" \"$N\" --cluster-size 4096";
    QTest::newRow("export against the folder now") << "\"$R\" --compare \"$O\" \"$D\" --cluster-size 4096";
    // With only OLD given, the new side is the folder that the export itself names as its top,
    // read live.
    QTest::newRow("export against the folder it holds") << "\"$R\" --cluster-size 4096 --compare \"$O\"";
    // OLD is compressed first and NEW comes from standard input given as "-", so both the gzip
    // reader and the stdin reader are checked.
    QTest::newRow(".gz against standard input")
        << "gzip -c \"$O\" > \"$O.gz\" && \"$R\" --cluster-size 4096 --compare \"$O.gz\" - < \"$N\"";
    QTest::newRow("standard input against .gz")
        << "gzip -c \"$N\" > \"$N.gz\" && \"$R\" --cluster-size 4096 --compare - \"$N.gz\" < \"$O\"";
    // With -o the CSV goes to the file, and cat prints it back, so run.out can be compared as in
    // the other rows.
    QTest::newRow("to a file") << "\"$R\" --compare \"$O\" \"$N\" --cluster-size 4096 -o \"$O.csv\" && cat \"$O.csv\"";
}

void CompareCommandTest::everyStatus()
{
    QFETCH(QString, line);
    ChangedTree tree;
    const QByteArray oldFile = tree.fx.path("old.json");
    const QByteArray newFile = tree.fx.path("new.json");
    // The CSV of an export run is thrown away; only the export file and the exit status matter
    // here.
    QCOMPARE(runReport({"--cluster-size", "4096", "--export", s(oldFile), "-o", "/dev/null", s(tree.folder)}).exitCode, 0);
    tree.change();
    QCOMPARE(runReport({"--cluster-size", "4096", "--export", s(newFile), "-o", "/dev/null", s(tree.folder)}).exitCode, 0);

    // QString::replace changes line in place; "$O.gz" becomes the old export's path followed by
    // .gz.
    const ProcessRun run = runShell(line.replace("$O", s(oldFile)).replace("$N", s(newFile)).replace("$D", s(tree.folder)));
    QVERIFY2(run.exitCode == 0, run.err);
    QCOMPARE(run.out, changedCsv);
    // The totals follow from the expected rows: old 12+200+4+52+12+12+8+0 = 300KB, new
    // 308+72+52+12+20+0+0+12+8+4 = 488KB, a difference of +188KB over 12 rows.
    QCOMPARE(run.err, "12 items in " + tree.folder
                          + "/; allocated size 300KB -> 488KB (+188KB); 2 grown, 1 shrunk, 4 new, 2 removed, 0 uncertain\n");
}

namespace {

// The Status field of the row of `name` in a comparison's CSV; empty when there is none.
QByteArray statusOf(const QByteArray& csv, const QByteArray& name)
{
    // Splitting on commas works only while names hold no comma, which is true of the fixtures used
    // here; field 1 is the Status, with its quotes removed.
    for (const QByteArray& line : csv.split('\n'))
        if (line.startsWith('"' + name + "\","))
            return line.split(',').value(1).replace('"', "");
    // An empty result also stands for a missing row, so a test that expects a status fails if the
    // name is absent.
    return {};
}

// The folder with both exports made: old before change(), new after it.
struct ExportedTree : ChangedTree {
    // These initialisers run after the ChangedTree base is built, so the paths are taken inside
    // its tree.
    QByteArray oldFile = fx.path("old.json");
    QByteArray newFile = fx.path("new.json");
    // Becomes false if either export fails; tests check it before relying on the files.
    bool ok = false;

    ExportedTree()
    {
        ok = runReport({"--cluster-size", "4096", "--export", s(oldFile), "-o", "/dev/null", s(folder)}).exitCode == 0;
        change();
        ok = ok && runReport({"--cluster-size", "4096", "--export", s(newFile), "-o", "/dev/null", s(folder)}).exitCode == 0;
    }
};

} // namespace

// Selecting grows gives its two children: b, added by change() as 300000 bytes (296KB with
// 4096-byte clusters), is new, and a keeps its 12KB.
void CompareCommandTest::folderOnBothSides()
{
    ExportedTree tree;
    QVERIFY(tree.ok);
    const QByteArray expected = header
        + "\"b\",\"new\",\"\",\"296KB\",\"+296KB\"\r\n"
          "\"a\",\"same\",\"12KB\",\"12KB\",\"0KB\"\r\n";
    // The folder named as OLD names it, by its full path too; on the new side
    // it is looked for below the top, wherever that top was.
    QVERIFY(runShell("cp -a '" + s(tree.folder) + "' '" + s(tree.fx.path("moved")) + "'").exitCode == 0);
    // The copy was made after change(), so its export already holds b, and grows/ is found below
    // the moved top.
    const QByteArray movedFile = tree.fx.path("moved.json");
    QCOMPARE(runReport({"--cluster-size", "4096", "--export", s(movedFile), "-o", "/dev/null", s(tree.fx.path("moved"))}).exitCode, 0);
    // Each pair is a way of naming the folder on the OLD side (by name, by full old path, with ./
    // and a slash) with a NEW side that is an export, the live folder, or a copy under another
    // top.
    const QList<std::pair<QByteArray, QByteArray>> sides{
        {"grows", tree.newFile}, {"grows", tree.folder}, {tree.folder + "/grows", tree.newFile},
        {"./grows/", tree.fx.path("moved")}, {tree.folder + "/grows/", movedFile}};
    for (const auto& [folder, newSide] : sides) {
        const ProcessRun run = runReport({"--compare", s(tree.oldFile), "--folder", s(folder), "--cluster-size", "4096", s(newSide)});
        QVERIFY2(run.exitCode == 0, folder + " " + newSide + ": " + run.err);
        QCOMPARE(run.out, expected);
        // The summary names the folder where the new side holds it, so the moved copy appears
        // under its own path.
        const QByteArray shownFolder = newSide.contains("moved") ? tree.fx.path("moved") : tree.folder;
        QCOMPARE(run.err, "2 items in " + shownFolder
                              + "/grows/; allocated size 12KB -> 308KB (+296KB); 0 grown, 0 shrunk, 1 new, 0 removed, 0 uncertain\n");
    }
}

void CompareCommandTest::uncertainOnEitherSide_data()
{
    QTest::addColumn<bool>("unreadable"); // else another file system
    QTest::addColumn<bool>("onOldSide");  // else on the new (live) side
    // The locked folder is unread at export time; the live side can read it.
    QTest::newRow("unread when exported") << true << true;
    // The live side is locked while the export read it fully.
    QTest::newRow("unread now") << true << false;
    QTest::newRow("excluded when exported") << false << true;
    QTest::newRow("excluded now") << false << false;
}

// What a side could not count makes its entry uncertain: never growth, even
// when the other side's size is larger; the rest is compared as usual.
void CompareCommandTest::uncertainOnEitherSide()
{
    QFETCH(bool, unreadable);
    QFETCH(bool, onOldSide);
    if (unreadable && !lockedFoldersUnreadable())
        QSKIP("folders cannot be locked here");
    Fixture fx;
    fx.mkdir("d");
    fx.file("d/plain", 5000);
    fx.mkdir("d/deep");
    fx.mkdir("d/deep/er");
    fx.mkdir("d/deep/er/spot");
    fx.file("d/deep/er/spot/file", 100000);
    const QByteArray spot = fx.path("d/deep/er/spot");
    // Set only by a successful mount; restore clears it after a successful unmount.
    bool mounted = false;
    // Locks the spot with mode 0, or mounts a tmpfs over it with a 200000-byte file, so that the
    // side reading it cannot count it.
    auto disturb = [&] {
        if (unreadable) {
            fx.chmod("d/deep/er/spot", 0);
        } else {
            // Mounting needs privileges; a failure leaves mounted false and is handled by the skip
            // checks below.
            mounted = ::mount("none", spot.constData(), "tmpfs", 0, "size=1m") == 0;
            if (mounted)
                fx.file("d/deep/er/spot/on-tmpfs", 200000);
        }
    };
    // Runs before any check, so a failing check, which returns early, cannot leave the folder
    // locked or mounted for the fixture's cleanup.
    auto restore = [&] {
        if (unreadable)
            fx.chmod("d/deep/er/spot", 0755);
        else if (mounted && ::umount2(spot.constData(), MNT_DETACH) == 0)
            mounted = false;
    };
    const QString oldFile = s(fx.path("old.json"));
    // Disturbing before the export puts the gap in OLD; disturbing after it puts the gap in the
    // live NEW scan.
    if (onOldSide)
        disturb();
    const ProcessRun exported = runReport({"--cluster-size", "4096", "--export", oldFile, "-o", "/dev/null", s(fx.path("d"))});
    if (onOldSide)
        restore();
    else
        disturb();
    const ProcessRun run = runReport({"--compare", oldFile, "--cluster-size", "4096", s(fx.path("d"))});
    restore();
    // A failed mount leaves deep unchanged and reported as "same"; that is taken to mean mounting
    // is not possible here, not a test failure.
    if (!unreadable && !onOldSide && !mounted && run.exitCode == 0 && statusOf(run.out, "deep") == "same")
        QSKIP("cannot mount here");
    if (!unreadable && onOldSide && exported.exitCode == 0 && statusOf(run.out, "deep") == "same")
        QSKIP("cannot mount here");
    // An export that met an unreadable folder may end with status 3 and still be written.
    QVERIFY(exported.exitCode == 0 || exported.exitCode == 3);
    // An unread folder makes the comparison end with status 3; a folder on another file system is
    // excluded and gives 0.
    QCOMPARE(run.exitCode, unreadable ? 3 : 0);
    QCOMPARE(statusOf(run.out, "deep"), QByteArray("uncertain"));
    QCOMPARE(statusOf(run.out, "plain"), QByteArray("same"));
    QVERIFY2(run.err.contains("; 0 grown, 0 shrunk, 0 new, 0 removed, 1 uncertain\n"), run.err);
    // OLD records that the folder was unread at export time; the live side reports the system
    // error text instead.
    if (unreadable)
        QVERIFY2(run.err.contains("cannot read '" + fx.path("d/deep/er/spot") + "': "
                                  + (onOldSide ? "unread when it was exported" : "Permission denied")),
                 run.err);
}

void CompareCommandTest::ncduExportAgainstLiveScan()
{
    // ncdu is an outside program; without it this test cannot make its export.
    if (QStandardPaths::findExecutable("ncdu").isEmpty())
        QSKIP("ncdu is not installed (Debian package ncdu)");
    ChangedTree tree;
    const QString oldFile = s(tree.fx.path("ncdu.json"));
    // Runs ncdu under the same capability drop, so the locked cases match what the report program
    // sees.
    const ProcessRun ncdu = runProgram("ncdu", {"-0", "-o", oldFile, s(tree.folder)});
    QVERIFY2(ncdu.exitCode == 0, ncdu.err);
    tree.change();
    // ncdu's sizes counted by our rule with the same clusters: the same comparison as of our own export.
    const ProcessRun run = runReport({"--compare", oldFile, "--cluster-size", "4096", s(tree.folder)});
    // Counted with the same 4096-byte clusters, ncdu's sizes must give exactly the rows of the
    // program's own export.
    QVERIFY2(run.exitCode == 0, run.err);
    QCOMPARE(run.out, changedCsv);
    // A given --cluster-size leaves nothing to assume, so no note should appear.
    QVERIFY2(!run.err.contains("assumed"), run.err);
    // Without a cluster size the export does not say its own: assumed, and said.
    const ProcessRun assumed = runReport({"--compare", oldFile, s(tree.folder)});
    // Without --cluster-size, the note names the file and the assumed size.
    QVERIFY2(assumed.err.contains("'" + oldFile.toLocal8Bit() + "' does not say its cluster size: 4096 bytes assumed"),
             assumed.err);
}

void CompareCommandTest::clusterSizesOfTheSides()
{
    ChangedTree tree;
    // Both exports are made from the same unchanged tree, so any difference comes from the cluster
    // size alone.
    const QString small = s(tree.fx.path("small.json")), large = s(tree.fx.path("large.json"));
    QCOMPARE(runReport({"--cluster-size", "4096", "--export", small, "-o", "/dev/null", s(tree.folder)}).exitCode, 0);
    QCOMPARE(runReport({"--cluster-size", "8192", "--export", large, "-o", "/dev/null", s(tree.folder)}).exitCode, 0);
    // With no --cluster-size, each side keeps the size recorded in its own export.
    const ProcessRun run = runReport({"--compare", small, large});
    QVERIFY2(run.exitCode == 0, run.err);
    // Each side's sizes by its own clusters; the difference is said.
    QVERIFY2(run.err.startsWith("trovalix-report: the two scans count in clusters of different sizes: 4096 bytes in '"
                                + small.toLocal8Bit() + "', 8192 bytes in '" + large.toLocal8Bit() + "'"),
             run.err);
    // links/a holds 10000 bytes: three 4096-byte clusters make 12KB, and two 8192-byte clusters
    // make 16KB, so the entry shows as grown by 4KB.
    QVERIFY(run.out.contains("\"links\",\"grown\",\"12KB\",\"16KB\",\"+4KB\"\r\n"));
    // same.txt holds 5000 bytes: two 4096-byte clusters and one 8192-byte cluster both come to
    // 8KB, so the entry stays the same.
    QVERIFY(run.out.contains("\"same.txt\",\"same\",\"8KB\",\"8KB\",\"0KB\"\r\n"));
    // One cluster size for both: nothing to say.
    QVERIFY(!runReport({"--compare", small, large, "--cluster-size", "512"}).err.contains("clusters"));
}

void CompareCommandTest::usageAndReadErrors_data()
{
    // $O, $N: the old and new exports; $D: the folder now.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // Status 2 is used for usage errors, which also print the usage text; status 1 is used when a
    // file or folder cannot be read.
    QTest::newRow("no OLD") << QStringList{"--compare"} << 2 << "option '--compare' needs a value";
    QTest::newRow("OLD missing") << QStringList{"--compare", "$D/none.json", "$D"} << 1 << "cannot import '$D/none.json': ";
    QTest::newRow("OLD not an export") << QStringList{"--compare", "$D/same.txt", "$D"} << 1 << "cannot import '$D/same.txt': at byte";
    QTest::newRow("NEW not an export") << QStringList{"--compare", "$O", "$D/fresh"} << 1 << "cannot import '$D/fresh': at byte";
    QTest::newRow("no such folder anywhere") << QStringList{"--compare", "$O", "--folder", "nowhere", "$N"} << 1
                                             << "'$O' holds no folder 'nowhere'";
    // pictures exists only after the rename, so the OLD side is the one that lacks it.
    QTest::newRow("folder only in NEW") << QStringList{"--compare", "$O", "--folder", "pictures", "$N"} << 1
                                        << "'$O' holds no folder 'pictures'";
    QTest::newRow("folder only in OLD") << QStringList{"--compare", "$O", "--folder", "photos", "$N"} << 1
                                        << "'$N' holds no folder 'photos'";
    // The old export holds photos, but on disk it was renamed, so opening it live fails.
    QTest::newRow("folder gone from the disk") << QStringList{"--compare", "$O", "--folder", "photos", "$D"} << 1
                                               << "cannot open '$D/photos': No such file or directory";
    QTest::newRow("folder became a file") << QStringList{"--compare", "$N", "--folder", "gone", "$D"} << 1
                                          << "'$N' holds no folder 'gone'";
    // Only one NEW side is accepted after OLD.
    QTest::newRow("two new sides") << QStringList{"--compare", "$O", "$N", "$D"} << 2 << "takes one NEW export or PATH";
    QTest::newRow("both from standard input") << QStringList{"--compare", "-", "-"} << 2 << "cannot both be read from standard input";
    // Writing the report over either input is refused before anything is written; the check at the
    // end confirms that OLD is untouched.
    QTest::newRow("report over OLD") << QStringList{"--compare", "$O", "$N", "-o", "$O"} << 2 << "'$O' is compared";
    QTest::newRow("report over NEW") << QStringList{"--compare", "$O", "$N", "--output=$N"} << 2 << "'$N' is compared";
    QTest::newRow("with --import") << QStringList{"--compare", "$O", "--import", "$N"} << 2 << "two reports";
    QTest::newRow("with --pdf") << QStringList{"--compare", "$O", "$N", "--pdf", "$D/x.pdf"} << 2 << "leave out --pdf";
    QTest::newRow("with --chart") << QStringList{"--compare", "$O", "--chart", "bar", "--png", "$D/x.png"} << 2
                                  << "leave out --chart";
    QTest::newRow("with --sort") << QStringList{"--compare", "$O", "--sort", "name"} << 2 << "ordered by the change";
    QTest::newRow("with --files-folder") << QStringList{"--compare", "$O", "--files-folder"} << 2 << "leave out --files-folder";
    // --folder needs an export to look inside, so it is refused when a live path is scanned.
    QTest::newRow("--folder without an export") << QStringList{"--folder", "x", "$D"} << 2 << "--folder is for an export";
}

void CompareCommandTest::usageAndReadErrors()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);
    ExportedTree tree;
    QVERIFY(tree.ok);
    // Replaces placeholders in the same order as everyStatus, so "$D/none.json" becomes a path
    // inside the tree.
    const auto fill = [&](QString text) {
        return text.replace("$O", s(tree.oldFile)).replace("$N", s(tree.newFile)).replace("$D", s(tree.folder));
    };
    for (QString& arg : args)
        arg = fill(arg);
    // The bytes of OLD are kept before the run, so any write over it can be caught afterward.
    QFile oldFile(s(tree.oldFile));
    QVERIFY(oldFile.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = oldFile.readAll();
    oldFile.close();

    const ProcessRun run = runReport(args);
    QCOMPARE(run.exitCode, status);
    // Every error message starts with the program's name.
    QVERIFY2(run.err.startsWith("trovalix-report: "), run.err);
    QVERIFY2(run.err.contains(fill(message).toLocal8Bit()), run.err);
    // No CSV is written when the command is rejected or a read fails.
    QVERIFY(run.out.isEmpty());
    if (status == 2)
        QVERIFY(run.err.contains("Usage: trovalix-report"));
    QVERIFY(oldFile.open(QIODevice::ReadOnly));
    QCOMPARE(oldFile.readAll(), oldBytes); // never written over
}

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(CompareCommandTest)
#include "tst_comparecommand.moc"
