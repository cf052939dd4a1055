/*
 * Runs the trovalix-report command on a fixture tree and checks its exclusion options: single
 * patterns from --exclude, pattern files from --exclude-from, and tagged folders from
 * --exclude-caches. Each test builds an ExcludeTree and runs the program through runReport. It
 * then checks the CSV on stdout with lineOf and excludedLine, or the summary on stderr. One test
 * also reads the JSON export back with ExportReader and checks that an imported report matches a
 * live scan with the same patterns. Usage errors and the help text are checked by exit code and
 * message.
 */
#include "exchange/ExportReader.h"
#include "support/Fixture.h"
#include "support/ProcessRun.h"

#include <QFile>
#include <QTest>

#include <algorithm>

namespace {

// Several tests compare the output of two runs byte for byte, so the locale and time zone are
// pinned rather than taken from whoever runs the tests.
ProcessRun runReport(const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "en_US.UTF-8");
    // LC_ALL would override LANG, so it is removed to let LANG decide.
    env.remove("LC_ALL");
    env.insert("TZ", "UTC");
    return RunProgram(TROVALIX_REPORT_PATH, args, env);
}

// Fixture paths are raw bytes, so they are turned into the QString arguments the program takes
// using Qt's file name decoding.
QString fromBytes(const QByteArray& bytes) { return QFile::decodeName(bytes); }

// The CSV line of the entry `name`, empty when there is none.
QByteArray lineOf(const QByteArray& csv, const QByteArray& name)
{
    // Matches only on the first field, so a name that appears later on another row, such as inside
    // a path, does not count.
    for (const QByteArray& line : csv.split('\n'))
        if (line.startsWith('"' + name + "\","))
            return line;
    return {};
}

// An excluded row has the name, then "Excluded", then three empty fields; a row that merely
// contains the word elsewhere does not pass.
bool excludedLine(const QByteArray& csv, const QByteArray& name)
{
    return lineOf(csv, name).startsWith('"' + name + "\",\"Excluded\",\"\",\"\",\"\",");
}

// A tree with something for each way of leaving things out.
struct ExcludeTree {
    // Owns the folder on disk for as long as the tree object lives.
    Fixture fx;
    ExcludeTree()
    {
        fx.file("keep.c", 1000);
        fx.file("a.o", 100);
        fx.file("keep.o", 100);
        fx.mkdir("node_modules");
        fx.file("node_modules/big", 50000);
        fx.mkdir("build");
        fx.file("build/f", 7000);
        fx.mkdir("src");
        fx.mkdir("src/build");
        fx.file("src/build/f", 3000);
        fx.file("src/b.o", 200);
        fx.mkdir("src/tagged");
        // "tagged" and "src/tagged" hold the same tag line and are expected to be left out by
        // --exclude-caches, while "fake" holds a different line and is expected to be kept.
        fx.write("src/tagged/CACHEDIR.TAG", "Signature: 8a477f597d28d172789f06886806bc55\n");
        fx.file("src/tagged/data", 9000);
        fx.mkdir("tagged");
        fx.write("tagged/CACHEDIR.TAG", "Signature: 8a477f597d28d172789f06886806bc55\n");
        fx.mkdir("fake");
        fx.write("fake/CACHEDIR.TAG", "Signature: not a cache\n");
    }
};

} // namespace

class ExcludeOptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void patternsAndFilesOfThem();
    void exportCarriesExclusions();
    void withoutExcludesNothingChanges();
    void wholeTreeViewsLeaveOut();
    void usageErrors_data();
    void usageErrors();
    void helpNamesTheOptions();
};

void ExcludeOptionsTest::patternsAndFilesOfThem()
{
    ExcludeTree tree;
    Fixture lists;
    // The file mixes a comment, a blank line, a negation and a line ending in CRLF; keep.o being
    // kept shows that "!keep.o" still matches with the \r there.
    lists.write("patterns", "# objects, but one\n\n*.o\n!keep.o\r\nnode_modules/\n");
    // "/build" is anchored at the scanned top, so build is dropped but src/build stays; the
    // cluster size of 4096 fixes the allocated column.
    const ProcessRun run = runReport({"--exclude-from", fromBytes(lists.path("patterns")), "--exclude", "/build",
                                      "--exclude-caches", "--cluster-size", "4096", fromBytes(tree.fx.root())});
    QVERIFY2(run.exitCode == 0, run.err);
    // build is left out by the anchored pattern and tagged by its cache tag, the rest by the
    // pattern file.
    for (const QByteArray name : {"a.o", "node_modules", "build", "tagged"})
        QVERIFY2(excludedLine(run.out, name), name + "\n" + run.out);
    // fake must still have a row: a tag file with the wrong contents does not exclude its folder.
    for (const QByteArray name : {"keep.c", "keep.o", "src", "fake"})
        QVERIFY2(!lineOf(run.out, name).isEmpty() && !excludedLine(run.out, name), name);
    // src keeps its own build (3000 bytes) and loses b.o and its tagged folder.
    QVERIFY2(lineOf(run.out, "src").startsWith("\"src\",\"3KB\",\"4KB\","), run.out);
    // Four at the top, src/b.o and src/tagged.
    QVERIFY2(run.err.trimmed().endsWith("; 6 excluded"), run.err);

    // A pattern given later lets in again what a file of them left out.
    const ProcessRun again = runReport({"--exclude-from", fromBytes(lists.path("patterns")), "--exclude", "!a.o",
                                        fromBytes(tree.fx.root())});
    // Options are applied in the order given, so the later "!a.o" overrides the "*.o" read from
    // the file.
    QVERIFY(!lineOf(again.out, "a.o").isEmpty() && !excludedLine(again.out, "a.o"));
    QVERIFY(excludedLine(again.out, "node_modules"));
}

// The export marks what was left out as other tools do, and reads back as the
// live scan with the same patterns.
void ExcludeOptionsTest::exportCarriesExclusions()
{
    ExcludeTree tree;
    Fixture out;
    // Unlike the first test there is no "!keep.o" here, so keep.o is excluded too.
    const QStringList excludes{"--exclude", "*.o", "--exclude", "node_modules/", "--exclude-caches"};
    const QString exportFile = fromBytes(out.path("scan.json"));
    const ProcessRun exported = runReport(excludes + QStringList{"--cluster-size", "4096", "--export", exportFile, "-o",
                                                                 fromBytes(out.path("live.csv")), fromBytes(tree.fx.root())});
    QVERIFY2(exported.exitCode == 0, exported.err);
    QFile file(exportFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Cache-tagged folders are marked with the same "pattern" reason as files matched by a
    // pattern.
    for (const QByteArray name : {"a.o", "node_modules", "tagged", "b.o"})
        QVERIFY2(text.contains("{\"name\":\"" + name + "\",\"excluded\":\"pattern\","), name);
    // An excluded folder's contents are not walked, so its file names never reach the export.
    QVERIFY(!text.contains("\"big\"")); // not walked
    QVERIFY(!text.contains("\"data\",\"asize\":9000"));

    const ExportReadResult read = ExportReader::readFile(out.path("scan.json"));
    QVERIFY(read.ok());
    // findFolder gives an index only for folders that were walked, which is why node_modules has
    // none.
    const std::optional<uint32_t> src = read.archive.findFolder("src");
    QVERIFY(src);
    QVERIFY(!read.archive.findFolder("node_modules")); // excluded: no folder to report

    // The empty name checks the scanned top; "src" checks a sub-folder chosen on import with
    // --folder.
    for (const QByteArray folder : {"", "src"}) {
        const ProcessRun live = runReport(excludes + QStringList{"--cluster-size", "4096", fromBytes(tree.fx.root() + folder)});
        // No exclude options are passed here: they are not allowed with --import, so the
        // exclusions must come from the file.
        const ProcessRun imported = runReport({"--import", exportFile, "--folder", fromBytes(folder)});
        QVERIFY2(imported.exitCode == 0, imported.err);
        QCOMPARE(imported.out, live.out);
        QCOMPARE(imported.err, live.err); // the summary line and its count
    }
    QVERIFY(runReport({"--import", exportFile}).err.contains("; 6 excluded")); // a.o, keep.o, node_modules, tagged, src/b.o, src/tagged
}

// Options that leave nothing out give the report and the export of a plain scan.
void ExcludeOptionsTest::withoutExcludesNothingChanges()
{
    ExcludeTree tree;
    Fixture lists;
    // The file holds only a comment and a blank line, so it yields no patterns.
    lists.write("blank", "# nothing here\n\n");
    const ProcessRun plain = runReport({fromBytes(tree.fx.root())});
    const ProcessRun blank = runReport({"--exclude-from", fromBytes(lists.path("blank")), fromBytes(tree.fx.root())});
    QCOMPARE(blank.exitCode, 0);
    QCOMPARE(blank.out, plain.out);
    QCOMPARE(blank.err, plain.err);
    QVERIFY(!plain.out.contains("Excluded"));
    QVERIFY(!plain.err.contains("excluded"));
}

// The largest files and the types come from the same walk: nothing left out is in them.
void ExcludeOptionsTest::wholeTreeViewsLeaveOut()
{
    ExcludeTree tree;
    // No /build pattern this time, so both build folders are walked and their files counted.
    const QStringList excludes{"--exclude", "node_modules/", "--exclude-caches", fromBytes(tree.fx.root())};
    const ProcessRun largest = runReport(QStringList{"--largest", "100"} + excludes);
    QVERIFY2(largest.exitCode == 0, largest.err);
    QList<QByteArray> paths;
    // mid(1) skips the header row, and each path is the first quoted field with its quotes
    // removed.
    for (const QByteArray& line : largest.out.split('\n').mid(1))
        if (!line.isEmpty())
            paths << line.mid(1, line.indexOf("\",") - 1);
    std::sort(paths.begin(), paths.end());
    // node_modules/big, both tag files in cache folders and src/tagged/data are missing;
    // fake/CACHEDIR.TAG stays because fake is not excluded.
    QCOMPARE(paths, (QList<QByteArray>{"a.o", "build/f", "fake/CACHEDIR.TAG", "keep.c", "keep.o", "src/b.o", "src/build/f"}));

    const ProcessRun types = runReport(QStringList{"--types"} + excludes);
    QVERIFY2(types.exitCode == 0, types.err);
    int files = 0;
    // The second field is a quoted count; mid(1).chopped(1) strips the quotes before toInt.
    for (const QByteArray& line : types.out.split('\n').mid(1))
        if (!line.isEmpty())
            files += line.split(',')[1].mid(1).chopped(1).toInt();
    // The type counts must add up to the same 7 files the largest list found.
    QCOMPARE(files, paths.size());
}

void ExcludeOptionsTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Exit code 2 marks a usage error; rows with exit code 1 are exclude files that cannot be
    // read.
    QTest::newRow("with an import") << QStringList{"--import", "x.json", "--exclude", "*.o"} << 2
                                    << "are for a scan of PATH";
    QTest::newRow("caches with an import") << QStringList{"--import", "x.json", "--exclude-caches"} << 2
                                           << "are for a scan of PATH";
    QTest::newRow("empty pattern") << QStringList{"--exclude", "", "."} << 2 << "the exclude pattern is empty";
    // A missing file and a folder passed as the file both fail the same way, with the path quoted.
    QTest::newRow("no such file") << QStringList{"--exclude-from", "/nonexistent/patterns", "."} << 1
                                  << "cannot read the exclude file '/nonexistent/patterns'";
    QTest::newRow("a folder as the file") << QStringList{"--exclude-from", "/", "."} << 1 << "cannot read the exclude file '/'";
}

void ExcludeOptionsTest::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const ProcessRun run = runReport(args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err);
    // Every error row must stop the program before it writes any report.
    QVERIFY(run.out.isEmpty());
}

void ExcludeOptionsTest::helpNamesTheOptions()
{
    const ProcessRun help = runReport({"--help"});
    QCOMPARE(help.exitCode, 0);
    // Each option must appear in the help text together with its argument name, where it has one.
    for (const char* option : {"--exclude PATTERN", "--exclude-from FILE", "--exclude-caches"})
        QVERIFY2(help.out.contains(option), option);
}

QTEST_GUILESS_MAIN(ExcludeOptionsTest)
#include "tst_excludeoptions.moc"
