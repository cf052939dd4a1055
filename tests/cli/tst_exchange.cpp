#include "exchange/ExportReader.h"
#include "support/Fixture.h"
#include "support/ProcessRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Runs trovalix-report; as root, without the capabilities that read past
// permissions, so that a locked folder is unreadable to it as to a user.
ProcessRun runReport(const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "en_US.UTF-8");
    env.remove("LC_ALL");
    env.insert("TZ", "UTC");
    if (::geteuid() == 0 && !QStandardPaths::findExecutable("setpriv").isEmpty())
        return RunProgram("setpriv", QStringList{"--bounding-set", "-dac_override,-dac_read_search,-fowner",
                                                 TROVALIX_REPORT_PATH} + args, env);
    return RunProgram(TROVALIX_REPORT_PATH, args, env);
}

ProcessRun runTool(const QString& tool, const QStringList& args)
{
    if (::geteuid() == 0 && !QStandardPaths::findExecutable("setpriv").isEmpty())
        return RunProgram("setpriv", QStringList{"--bounding-set", "-dac_override,-dac_read_search,-fowner", tool} + args);
    return RunProgram(tool, args);
}

QString fromBytes(const QByteArray& bytes) { return QFile::decodeName(bytes); }

// The folders of an export, as paths relative to its top ("" for the top).
QList<QByteArray> foldersOf(const QByteArray& exportFile)
{
    const ExportReadResult read = ExportReader::readFile(exportFile);
    if (!read.ok())
        return {};
    QList<QByteArray> folders;
    QList<std::pair<uint32_t, QByteArray>> stack{{0u, QByteArray()}};
    while (!stack.isEmpty()) {
        const auto [node, path] = stack.takeLast();
        folders << path;
        for (uint32_t child : read.archive.subFolders(node))
            if (!read.archive.node(child).is(ArchiveNode::excluded))
                stack.push_back({child, path + read.archive.name(child) + '/'});
    }
    return folders;
}

// The CSV with only the columns a file without times and modes can give back.
QByteArray sizeColumns(const QByteArray& csv)
{
    QByteArray out;
    for (const QByteArray& line : csv.split('\n')) {
        // Fields are quoted; names may hold commas, so split from the right.
        QList<QByteArray> fields = line.split(',');
        if (fields.size() >= 8)
            fields = fields.mid(0, fields.size() - 3);
        out += fields.join(',') + '\n';
    }
    return out;
}

// A live report of the fixture's top as its import shows it: the mount point,
// which the export marks as another file system, reads "Excluded" there (and
// counts in the summary line), where the live scan shows an empty folder.
QByteArray withMountExcluded(const QByteArray& csv)
{
    QList<QByteArray> lines = csv.split('\n');
    for (QByteArray& line : lines) {
        if (!line.startsWith("\"mnt\","))
            continue;
        QList<QByteArray> fields = line.split(',');
        fields[1] = "\"Excluded\"";
        fields[2] = fields[3] = fields[4] = "\"\"";
        line = fields.join(',');
    }
    return lines.join('\n');
}

QByteArray summaryWithMountExcluded(const QByteArray& err)
{
    return err.endsWith('\n') ? err.chopped(1) + "; 1 excluded\n" : err + "; 1 excluded";
}

// A tree with the cases an export has to carry.
struct ExchangeTree {
    Fixture fx;
    bool mounted = false;
    bool locked = false;

    ExchangeTree()
    {
        fx.mkdir("odd \"name\", with\\comma");
        fx.file("odd \"name\", with\\comma/new\nline\x01", 3000);
        fx.file("odd \"name\", with\\comma/\xff\xfe latin", 5000);
        fx.mkdir("links");
        fx.mkdir("links/sub");
        fx.file("links/a", 10000);
        fx.hardlink("links/a", "links/sub/b");
        fx.hardlink("links/a", "top-link");
        fx.file("plain", 4096);
        fx.file("empty", 0);
        fx.sparse("sparse", int64_t(5) << 30);
        fx.symlink("plain", "symlink");
        QVERIFY(::mkfifo(fx.path("pipe").constData(), 0644) == 0);
        fx.mkdir("d1");
        fx.mkdir("d1/d2");
        fx.mkdir("d1/d2/empty");
        fx.file("d1/d2/f", 12345);
        fx.mkdir("locked");
        fx.file("locked/inside", 7000);
        fx.chmod("locked", 0);
        // Listed, but its entries cannot be looked at.
        fx.mkdir("unsearchable");
        fx.file("unsearchable/inside", 8000);
        fx.chmod("unsearchable", 0444);
        locked = ::geteuid() != 0 || !QStandardPaths::findExecutable("setpriv").isEmpty();
        fx.mkdir("mnt");
        mounted = ::mount("none", fx.path("mnt").constData(), "tmpfs", 0, "size=1m") == 0;
        if (mounted)
            fx.file("mnt/on-tmpfs", 9000);
    }
    // The exit status of a report of the whole tree: 3 when the locked folder
    // could not be read.
    int wholeTreeStatus() const { return locked ? 3 : 0; }
    ~ExchangeTree()
    {
        if (mounted)
            ::umount2(fx.path("mnt").constData(), MNT_DETACH);
        ::chmod(fx.path("locked").constData(), 0755);
        ::chmod(fx.path("unsearchable").constData(), 0755);
    }
};

} // namespace

class ExchangeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ownExportReadsBackAsTheLiveScan();
    void exportWithReportOptions();
    void exportDoesNotDependOnThreads();
    void ncduExportReadsAsTheLiveScan();
    void othersReadOurExport();
    void badFiles_data();
    void badFiles();
    void deepUnreadFolders();
};

void ExchangeTest::ownExportReadsBackAsTheLiveScan()
{
    ExchangeTree tree;
    Fixture out;
    const QString exportFile = fromBytes(out.path("scan.json"));
    const ProcessRun exported = runReport({"--cluster-size", "4096", "--export", exportFile, "-o",
                                           fromBytes(out.path("top.csv")), fromBytes(tree.fx.root())});
    QVERIFY2(exported.exitCode == tree.wholeTreeStatus(), exported.err);
    QVERIFY(exported.out.isEmpty()); // with --export, the CSV goes only to --output

    const QList<QByteArray> folders = foldersOf(out.path("scan.json"));
    QVERIFY(folders.contains("links/sub/"));
    QVERIFY(folders.contains("odd \"name\", with\\comma/"));
    QVERIFY(folders.contains("locked/"));
    QVERIFY(folders.contains("d1/d2/empty/"));
    QVERIFY(!folders.contains("mnt/")); // another file system: not in the export
    for (const QByteArray& folder : folders) {
        ProcessRun live = runReport({"--cluster-size", "4096", fromBytes(tree.fx.root() + folder)});
        const ProcessRun imported = runReport({"--import", exportFile, "--folder", fromBytes(folder)});
        if (folder.isEmpty() && tree.mounted) {
            live.out = withMountExcluded(live.out);
            live.err = summaryWithMountExcluded(live.err);
        }
        QVERIFY2(live.exitCode == imported.exitCode, folder + ": " + live.err + " / " + imported.err);
        QVERIFY2(live.out == imported.out, folder + "\n" + live.out + "\n" + imported.out);
        if (live.exitCode == 0)
            QCOMPARE(imported.err, live.err); // the summary line, path and all
    }
    // The CSV written beside the export is the live one.
    QFile csv(fromBytes(out.path("top.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QCOMPARE(csv.readAll(), runReport({"--cluster-size", "4096", fromBytes(tree.fx.root())}).out);
    // The export holds the cluster size: no note about assuming one.
    QVERIFY(!runReport({"--import", exportFile}).err.contains("assumed"));
    if (tree.locked) {
        QVERIFY(runReport({"--import", exportFile, "--folder", "locked"}).err.contains("cannot read"));
        // Folders read in part are marked too, and only those.
        const ExportReadResult read = ExportReader::readFile(out.path("scan.json"));
        QVERIFY(read.ok());
        for (const auto& [folder, unread] : {std::pair{"unsearchable", true}, {"locked", true}, {"d1", false}, {"", false}})
            QVERIFY2(read.archive.node(read.archive.findFolder(folder).value()).is(ArchiveNode::readError) == unread, folder);
    }
    if (!tree.mounted)
        QSKIP("cannot mount here: the mount point case was not checked");
}

void ExchangeTest::exportWithReportOptions()
{
    ExchangeTree tree;
    Fixture out;
    const QString exportFile = fromBytes(out.path("scan.json"));
    QCOMPARE(runReport({"--export", exportFile, "--cluster-size", "512", fromBytes(tree.fx.root())}).exitCode,
             tree.wholeTreeStatus());
    const QList<QStringList> optionSets = {
        {"--files-folder"},
        {"--sort", "name", "--ascending"},
        {"--sort", "modified", "--megabytes"},
        {"--free-space", "--version-info", "--sort", "attributes"},
    };
    for (const QStringList& options : optionSets) {
        const ProcessRun live = runReport(options + QStringList{"--cluster-size", "512", fromBytes(tree.fx.root())});
        const ProcessRun imported = runReport(options + QStringList{"--import", exportFile});
        QCOMPARE(imported.exitCode, tree.wholeTreeStatus());
        if (options.contains("--free-space") && live.out.contains("(Free Space)"))
            QVERIFY(!imported.out.contains("(Free Space)")); // an export knows no free space
        else
            QCOMPARE(imported.out, tree.mounted ? withMountExcluded(live.out) : live.out);
    }
    // A name ending in ".gz" gets a gzip file, which reads back alike.
    const QString packed = fromBytes(out.path("scan.json.gz"));
    QCOMPARE(runReport({"--export", packed, "--cluster-size", "512", fromBytes(tree.fx.root())}).exitCode,
             tree.wholeTreeStatus());
    QFile packedFile(packed);
    QVERIFY(packedFile.open(QIODevice::ReadOnly));
    QCOMPARE(packedFile.read(2), QByteArray("\x1f\x8b"));
    QCOMPARE(runReport({"--import", packed}).out, runReport({"--import", exportFile}).out);
    // An export written inside the folder it scans lists neither itself nor
    // a temporary file: it has no name until the walk is over.
    const QString inside = fromBytes(tree.fx.path("inside.json"));
    QCOMPARE(runReport({"--export", inside, fromBytes(tree.fx.root())}).exitCode, tree.wholeTreeStatus());
    QFile insideFile(inside);
    QVERIFY(insideFile.open(QIODevice::ReadOnly));
    const QByteArray insideText = insideFile.readAll();
    QVERIFY(!insideText.contains("inside.json"));
    QVERIFY(!insideText.contains(".tmp\""));
    QVERIFY(::unlink(tree.fx.path("inside.json").constData()) == 0);
    // Standard output as the export, and a chart of the import.
    const ProcessRun toStdout = runReport({"--export", "-", fromBytes(tree.fx.root())});
    QCOMPARE(toStdout.exitCode, tree.wholeTreeStatus());
    QVERIFY(toStdout.out.startsWith("[1,2,{\"progname\":\"trovalix-report\""));
    const ProcessRun chart = runReport({"--import", exportFile, "--chart", "bar", "--png", fromBytes(out.path("bar.png"))});
    QCOMPARE(chart.exitCode, tree.wholeTreeStatus());
    QVERIFY(QFile::exists(fromBytes(out.path("bar.png"))));
}

// Walked by several threads, the tree comes out in the order one thread writes it.
void ExchangeTest::exportDoesNotDependOnThreads()
{
    ExchangeTree tree;
    // Enough folders for the threads to hand some to each other.
    tree.fx.mkdir("many");
    for (int i = 0; i < 30; ++i) {
        const QByteArray top = "many/" + QByteArray::number(i);
        tree.fx.mkdir(top);
        for (int j = 0; j < 8; ++j) {
            tree.fx.mkdir(top + '/' + QByteArray::number(j));
            tree.fx.file(top + '/' + QByteArray::number(j) + "/f", i * 100 + j);
        }
        tree.fx.file(top + "/g", i);
    }
    Fixture out;
    QByteArray exports[2];
    const char* const threads[] = {"1", "4"};
    for (int k = 0; k < 2; ++k) {
        const QString file = fromBytes(out.path(QByteArray("t") + threads[k] + ".json"));
        const ProcessRun run = runReport({"--threads", threads[k], "--export", file, fromBytes(tree.fx.root())});
        QCOMPARE(run.exitCode, tree.wholeTreeStatus());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The time of the scan is the one thing that may differ (Latin-1 keeps every byte).
        exports[k] = QString::fromLatin1(written.readAll())
                         .replace(QRegularExpression("\"timestamp\":[0-9]+"), "\"timestamp\":0")
                         .toLatin1();
    }
    QVERIFY(exports[0].contains("\"name\":\"many\""));
    QCOMPARE(exports[1], exports[0]);
}

void ExchangeTest::ncduExportReadsAsTheLiveScan()
{
    if (QStandardPaths::findExecutable("ncdu").isEmpty())
        QSKIP("ncdu is not installed (Debian package ncdu)");
    ExchangeTree tree;
    Fixture out;
    const QString exportFile = fromBytes(out.path("ncdu.json"));
    const ProcessRun ncdu = runTool("ncdu", {"-e", "-x", "-0", "-o", exportFile, fromBytes(tree.fx.root())});
    QVERIFY2(ncdu.exitCode == 0, ncdu.err);
    const QList<QByteArray> folders = foldersOf(out.path("ncdu.json"));
    QVERIFY(folders.contains("links/sub/"));
    for (const QByteArray& folder : folders) {
        ProcessRun live = runReport({"--cluster-size", "4096", fromBytes(tree.fx.root() + folder)});
        const ProcessRun imported = runReport({"--import", exportFile, "--folder", fromBytes(folder)});
        if (folder.isEmpty() && tree.mounted)
            live.out = withMountExcluded(live.out);
        QVERIFY2(live.exitCode == imported.exitCode, folder + ": " + live.err + " / " + imported.err);
        QVERIFY2(live.out == imported.out, folder + "\n" + live.out + "\n" + imported.out);
    }
    // Not ours: the cluster size is assumed, and said so.
    const ProcessRun top = runReport({"--import", exportFile});
    QVERIFY2(top.err.contains("the export does not say its cluster size: 4096 bytes assumed"), top.err);
}

void ExchangeTest::othersReadOurExport()
{
    const bool haveNcdu = !QStandardPaths::findExecutable("ncdu").isEmpty();
    const bool haveGdu = !QStandardPaths::findExecutable("gdu").isEmpty();
    if (!haveNcdu && !haveGdu)
        QSKIP("neither ncdu nor gdu is installed (Debian packages ncdu, gdu)");
    ExchangeTree tree;
    Fixture out;
    const QString ours = fromBytes(out.path("ours.json"));
    QCOMPARE(runReport({"--cluster-size", "4096", "--export", ours, fromBytes(tree.fx.root())}).exitCode,
             tree.wholeTreeStatus());

    if (haveNcdu) {
        // ncdu reads it and writes it out again (without the extended fields):
        // the sizes of every folder are still those of the live scan.
        const QString again = fromBytes(out.path("again.json"));
        const ProcessRun reread = RunProgram("ncdu", {"-f", ours, "-0", "-o", again});
        QVERIFY2(reread.exitCode == 0, reread.err);
        for (const QByteArray& folder : foldersOf(out.path("ours.json"))) {
            ProcessRun live = runReport({"--cluster-size", "4096", fromBytes(tree.fx.root() + folder)});
            const ProcessRun imported = runReport({"--import", again, "--cluster-size", "4096", "--folder", fromBytes(folder)});
            if (folder.isEmpty() && tree.mounted)
                live.out = withMountExcluded(live.out);
            QVERIFY2(imported.exitCode == live.exitCode, folder + ": " + imported.err);
            QVERIFY2(sizeColumns(imported.out) == sizeColumns(live.out), folder);
        }
    }
    if (haveGdu) {
        // gdu's totals of our export equal its totals of ncdu's export of the same tree.
        if (!haveNcdu)
            QSKIP("ncdu is not installed: no export of reference for gdu's totals");
        const QString theirs = fromBytes(out.path("theirs.json"));
        QCOMPARE(runTool("ncdu", {"-x", "-0", "-o", theirs, fromBytes(tree.fx.root())}).exitCode, 0);
        for (const QStringList& mode : {QStringList{}, QStringList{"-a"}}) {
            const QStringList args = QStringList{"-n", "-p", "-s", "--no-prefix"} + mode;
            const ProcessRun fromOurs = RunProgram("gdu", args + QStringList{"-f", ours});
            const ProcessRun fromTheirs = RunProgram("gdu", args + QStringList{"-f", theirs});
            QVERIFY2(fromOurs.exitCode == 0, fromOurs.err);
            QVERIFY(!fromOurs.out.trimmed().isEmpty());
            QCOMPARE(fromOurs.out, fromTheirs.out);
        }
    }
}

void ExchangeTest::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    const QByteArray good = "[1,0,{},[{\"name\":\"/t\"},[{\"name\":\"sub\"}]]]";
    QTest::newRow("truncated") << good.left(20) << QStringList{} << 1
                               << QByteArray("cannot import 'FILE': at byte 20: the file ends early (expected '\"' closing the string)");
    QTest::newRow("wrong version") << QByteArray("[2,0,{},[]]") << QStringList{} << 1
                                   << QByteArray("cannot import 'FILE': at byte 1: format version 2 is not supported (only 1 is read)");
    QTest::newRow("no such folder") << good << QStringList{"--folder", "none"} << 1
                                    << QByteArray("'FILE' holds no folder 'none'");
    QTest::newRow("folder by absolute path") << good << QStringList{"--folder", "/t/sub"} << 0 << QByteArray("0 items in /t/sub/");
    QTest::newRow("empty file name") << good << QStringList{"--folder", "sub", "--import="} << 2
                                           << QByteArray("the export file name is empty");
    // A top named relatively (written where the current folder was deeper than
    // PATH_MAX) is the top, not a folder of that name inside it.
    const QByteArray relativeTop = "[1,2,{},[{\"name\":\"sub\"},{\"name\":\"big\",\"asize\":5000},"
                                   "[{\"name\":\"sub\"},{\"name\":\"inner\",\"asize\":7}]]]";
    QTest::newRow("relative top") << relativeTop << QStringList{} << 0 << QByteArray("2 items in sub/; actual size 5KB");
    QTest::newRow("relative top's sub-folder") << relativeTop << QStringList{"--folder", "sub"} << 0
                                               << QByteArray("1 items in sub/sub/; actual size 0KB");
    // Lone surrogates (names that were not UTF-8): U+DC80 to U+DCFF are the
    // bytes they stood for, and any escape may follow one.
    QTest::newRow("lone surrogates") << QByteArray("[1,2,{},[{\"name\":\"/t\"},{\"name\":\"caf\\udce9\\ud800\\\"\",\"asize\":1}]]")
                                     << QStringList{} << 0 << QByteArray("1 items in /t/");
}

void ExchangeTest::badFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    Fixture fx;
    fx.write("e.json", content);
    const QString file = fromBytes(fx.path("e.json"));
    const ProcessRun run = runReport(QStringList{"--import", file} + extra);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message.replace("FILE", file.toUtf8())), run.err);
    if (QTest::currentDataTag() == QByteArrayLiteral("lone surrogates"))
        QVERIFY2(run.out.contains("\"caf\xe9\xed\xa0\x80\"\"\""), run.out);
}

// Unread folders nested 65,535 deep: counted as they are read, only the first
// few named, so the import ends at once (it took minutes when every unread
// folder's path was built; the run gives up after two).
void ExchangeTest::deepUnreadFolders()
{
    constexpr int levels = 65535;
    QByteArray json = "[1,2,{},[{\"name\":\"/t\"}";
    for (int i = 0; i < levels; ++i)
        json += ",[{\"name\":\"d\",\"read_error\":true}";
    json += QByteArray(levels + 1, ']') + "]";
    Fixture fx;
    fx.write("deep.json", json);
    const ProcessRun run = runReport({"--import", fromBytes(fx.path("deep.json"))});
    QCOMPARE(run.exitCode, 3);
    QVERIFY(run.err.contains("trovalix-report: cannot read '/t/d': unread when it was exported\n"));
    QVERIFY(run.err.contains("trovalix-report: " + QByteArray::number(levels - 20) + " more folders could not be read\n"));
}

QTEST_GUILESS_MAIN(ExchangeTest)
#include "tst_exchange.moc"
