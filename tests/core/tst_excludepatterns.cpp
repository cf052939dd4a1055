/*
 * Checks how exclusion rules leave entries out of a scan and how excluded entries show in reports.
 * A set of patterns is built with add or addLines. It is then asked about one entry at a time,
 * given the entry's leaf name, its path below the scanned folder and whether it is a folder.
 * HoldsCacheTag is tested on an open folder descriptor and a child name. ScanFolder runs with the
 * patterns attached to its request, and the resulting rows, sums and summary count are checked. A
 * listing read from an ncdu export goes through ReportFromListing, whose excluded entries must
 * read as "Excluded".
 */
#include "exchange/ImportedScan.h"
#include "format/LocaleFormat.h"
#include "report/FolderReport.h"
#include "report/RowText.h"
#include "scan/walk/ExcludePatterns.h"
#include "support/Fixture.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

// The view borrows the array's bytes without copying, so it is only good while that array lives;
// leftOut keeps both arrays alive for the whole excludes call.
std::string_view view(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

// Whether `patterns` leave out the entry at `path` (relative to the scanned folder).
bool leftOut(const ExcludePatterns& patterns, const QByteArray& path, bool isFolder)
{
    // When there is no slash, lastIndexOf gives -1, so mid(0) keeps the whole path: "a.o" stays
    // "a.o", while "src/deep/x.o" gives "x.o".
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    return patterns.excludes(view(name), view(path), isFolder);
}

// Searches linearly by raw name and returns a pointer into result.rows, which is only valid while
// result lives; a missing name gives nullptr, which callers check with QVERIFY2 before
// dereferencing.
const ReportRow* findRow(const ScanResult& result, const QByteArray& name)
{
    for (const ReportRow& row : result.rows)
        if (row.rawName == name)
            return &row;
    return nullptr;
}

// The size, efficiency and slice texts of a row.
QStringList sizeTexts(const ReportRow& row, const DisplayUnit& unit, const LocaleFormat& format)
{
    QStringList texts;
    // The range is inclusive, and excludedTexts below holds one text per column in it.
    for (int column = ActualSizeColumn; column <= SliceColumn; ++column)
        texts << ReportRowText(row, column, unit, format);
    return texts;
}

// An excluded row shows the word in its first size column and leaves the other columns blank.
const QStringList excludedTexts{"Excluded", "", "", ""};

// Written by ncdu 1.18: `ncdu -0 -e -x --exclude node_modules --exclude '*.o' -o -`
// of a folder holding keep.c (5000 bytes), a.o, node_modules/x/b, src/a.c (3000
// bytes), src/b.o and mnt, a tmpfs mounted there.
const char ncduExport[] = R"([1,2,{"progname":"ncdu","progver":"1.18","timestamp":1797188648},
[{"name":"/tmp/ncfx","asize":4096,"dsize":4096,"dev":65024,"uid":0,"gid":0,"mode":16877,"mtime":1700000000},
{"name":"a.o","dev":0,"excluded":"pattern"},
[{"name":"src","asize":4096,"dsize":4096,"uid":0,"gid":0,"mode":16877,"mtime":1700000000},
{"name":"a.c","asize":3000,"dsize":4096,"uid":0,"gid":0,"mode":33188,"mtime":1700000000},
{"name":"b.o","dev":0,"excluded":"pattern"}],
[{"name":"mnt","dev":41,"uid":0,"gid":0,"mode":17407,"mtime":1700000000,"excluded":"othfs"}],
{"name":"node_modules","dev":0,"excluded":"pattern"},
{"name":"keep.c","asize":5000,"dsize":8192,"uid":0,"gid":0,"mode":33188,"mtime":1700000000}]]
)";

} // namespace

// A QtTest object: each private slot runs as one test, and a slot ending in _data supplies the
// rows for the slot of the same name.
class ExcludePatternsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
    void lastMatchDecides();
    void patternLines();
    void cacheTag_data();
    void cacheTag();
    void cacheTagIsAFileOfItsOwn();
    void scanLeavesOut_data();
    void scanLeavesOut();
    void nothingLeftOutChangesNothing();
    void importedExclusionsShow();
};

// Each row pairs a single pattern with one path, relative to the scanned folder, and states
// whether that entry is left out.
void ExcludePatternsTest::matches_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("isFolder");
    QTest::addColumn<bool>("excluded");

    auto row = [](const char* tag, const char* pattern, const char* path, bool isFolder, bool excluded) {
        QTest::newRow(tag) << QByteArray(pattern) << QByteArray(path) << isFolder << excluded;
    };
    // A name at any depth.
    row("*.o top", "*.o", "a.o", false, true);
    row("*.o deep", "*.o", "src/deep/x.o", false, true);
    row("*.o folder too", "*.o", "lib.o", true, true);
    // The star may not take the whole name: ".o" must be its end, so "a.oo" and "a.o.c" are kept.
    row("*.o no longer suffix", "*.o", "a.oo", false, false);
    row("*.o not the whole name", "*.o", "a.o.c", false, false);
    // A final slash: folders only.
    row("node_modules/ folder", "node_modules/", "node_modules", true, true);
    // A final slash restricts the pattern to folders without anchoring it, so it still matches at
    // any depth.
    row("node_modules/ deep", "node_modules/", "web/app/node_modules", true, true);
    row("node_modules/ not a file", "node_modules/", "node_modules", false, false);
    // Anchored at the scanned folder.
    row("/build top", "/build", "build", true, true);
    // A leading slash ties the pattern to the top level of the scanned folder.
    row("/build not deeper", "/build", "sub/build", true, false);
    row("doc/*.txt", "doc/*.txt", "doc/a.txt", false, true);
    // A single star never crosses a slash.
    row("doc/*.txt star stays in its folder", "doc/*.txt", "doc/sub/a.txt", false, false);
    // A slash inside the pattern anchors it just as a leading one does, so "x/doc/a.txt" is kept.
    row("doc/*.txt anchored", "doc/*.txt", "x/doc/a.txt", false, false);
    // ** across folders.
    row("**/cache/* top", "**/cache/*", "cache/x", false, true);
    row("**/cache/* deep", "**/cache/*", "a/b/cache/x", true, true);
    row("**/cache/* not the cache", "**/cache/*", "a/cache", true, false);
    row("**/cache/* one level", "**/cache/*", "cache/x/y", false, false);
    row("a/**/b none between", "a/**/b", "a/b", true, true);
    row("a/**/b several between", "a/**/b", "a/x/y/b", true, true);
    row("a/**/b other start", "a/**/b", "c/x/b", true, false);
    row("logs/** inside", "logs/**", "logs/x/y", false, true);
    row("logs/** not itself", "logs/**", "logs", true, false);
    row("**/name is a name", "**/tmp", "a/b/tmp", false, true);
    // Sets and single bytes.
    row("[ab]* a", "[ab]*", "apple", false, true);
    row("[ab]* b deep", "[ab]*", "x/berry", false, true);
    row("[ab]* c", "[ab]*", "cherry", false, false);
    row("[!ab]* c", "[!ab]*", "cherry", false, true);
    row("[!ab]* a", "[!ab]*", "apple", false, false);
    // "^" negates a set just as "!" does.
    row("[^a-c]x in range", "[^a-c]x", "bx", false, false);
    row("[^a-c]x out of range", "[^a-c]x", "dx", false, true);
    row("[[:digit:]] class", "v[[:digit:]]", "v7", false, true);
    // A "[" with no closing bracket is taken as a plain byte, so the pattern matches only its own
    // text.
    row("unclosed [ is a byte", "[a-", "[a-", false, true);
    row("? one byte", "?.c", "a.c", false, true);
    row("? not two", "?.c", "ab.c", false, false);
    // Names with blanks and escapes.
    row("name with spaces", "my file.txt", "dir/my file.txt", false, true);
    row("escaped star is a star", "\\*.txt", "*.txt", false, true);
    row("escaped star matches no other", "\\*.txt", "a.txt", false, false);
    row("escaped hash", "\\#notes", "#notes", false, true);
    row("escaped bang", "\\!keep", "!keep", false, true);
    row("escaped trailing blank kept", "end\\ ", "end ", false, true);
    // An unescaped trailing blank is dropped, leaving "end"; only the escaped form above keeps it.
    row("trailing blank dropped", "end ", "end", false, true);
    // Matching works on raw bytes with no UTF-8 decoding, so the invalid byte 0xff is still
    // matched by the star.
    row("bytes as they are", "caf\xc3\xa9*", "caf\xc3\xa9-\xff", false, true);
    row("case matters", "*.O", "a.o", false, false);
    // Several stars: each tries every split, yet a hopeless name ends soon.
    row("stars in turn", "*a*a*b", "xaxaxb", false, true);
    row("stars then a folder", "a*/**/c*", "ab/x/y/cd", false, true);
    row("star sets in folders", "**/a*b/c", "x/aab/c", false, true);
    // The name is all 'a' while the pattern ends in 'b', so every split of the fourteen stars
    // fails; the row checks the answer only.
    QTest::newRow("many stars, no match") << QByteArray("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b") << QByteArray(250, 'a')
                                          << false << false;
    // Here the "**" also has to try each folder depth; the path is 100 bytes, a slash, then 150
    // more, and it still lacks the final 'b'.
    QTest::newRow("many stars, deep, no match") << QByteArray("**/*a*a*a*a*a*a*a*a*a*a*a*a*b")
                                                << QByteArray(100, 'a') + '/' + QByteArray(150, 'a') << false << false;
}

void ExcludePatternsTest::matches()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, path);
    QFETCH(bool, isFolder);
    QFETCH(bool, excluded);
    ExcludePatterns patterns;
    // add reports whether it accepted the pattern, and every row here expects acceptance; each row
    // uses a fresh set holding just one pattern.
    QVERIFY(patterns.add(view(pattern)));
    QCOMPARE(leftOut(patterns, path, isFolder), excluded);
}

// Every pattern that matches is applied in order, and the last one decides: a "!" pattern lets
// back in what an earlier one left out.
void ExcludePatternsTest::lastMatchDecides()
{
    ExcludePatterns letIn;
    letIn.add("*.log");
    letIn.add("!keep.log");
    QVERIFY(leftOut(letIn, "a/other.log", false));
    // keep.log matches both patterns, and the later "!keep.log" wins.
    QVERIFY(!leftOut(letIn, "a/keep.log", false));

    ExcludePatterns leftOutAgain;
    leftOutAgain.add("!keep.log");
    leftOutAgain.add("*.log");
    // Reversed order: "*.log" now comes last, so keep.log is left out again.
    QVERIFY(leftOut(leftOutAgain, "keep.log", false));
}

void ExcludePatternsTest::patternLines()
{
    ExcludePatterns patterns;
    // Of the eight lines, the comment, the empty line and the blank line add nothing. The trailing
    // "\r" is stripped, as the x.tmp check shows. A bare "!" and a bare "/" leave nothing to
    // match, and "last" counts without a final newline. That leaves *.tmp, /build/ and last: 3.
    QCOMPARE(patterns.addLines("# a comment\n\n   \n*.tmp\r\n/build/\n!\n/\nlast"), size_t(3));
    QCOMPARE(patterns.size(), size_t(3));
    // "/build/" is anchored, so matching needs each entry's path and not just its name.
    QVERIFY(patterns.needsPaths());
    QVERIFY(leftOut(patterns, "x.tmp", false));
    QVERIFY(leftOut(patterns, "build", true));
    // "/build/" carries a final slash, so a file named build is kept.
    QVERIFY(!leftOut(patterns, "build", false));
    QVERIFY(leftOut(patterns, "d/last", false));
    // A line starting with "#" is a comment, never a pattern.
    QVERIFY(!leftOut(patterns, "# a comment", false));

    // Names only: the walk needs no paths.
    ExcludePatterns names;
    names.addLines("*.o\nnode_modules/\n**/cache\n");
    QVERIFY(!names.needsPaths());
    QVERIFY(!names.empty());
    ExcludePatterns none;
    QVERIFY(none.empty());
    // empty() counts the cache flag too, so a set with no patterns still excludes once
    // excludeCaches is set.
    none.excludeCaches = true;
    QVERIFY(!none.empty());
}

// The tag counts only if its bytes begin with the full signature line; anything after it is
// allowed, as the first row shows.
void ExcludePatternsTest::cacheTag_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("valid");
    // The rows below vary this exact line: a changed last digit, a truncation to 42 bytes, or a
    // leading blank.
    const QByteArray signature = "Signature: 8a477f597d28d172789f06886806bc55";
    QTest::newRow("signature and comment") << signature + "\n# This file is a cache directory tag.\n" << true;
    QTest::newRow("signature alone") << signature << true;
    QTest::newRow("last digit wrong") << QByteArray("Signature: 8a477f597d28d172789f06886806bc56\n") << false;
    QTest::newRow("cut short") << signature.left(42) << false;
    QTest::newRow("leading blank") << " " + signature << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void ExcludePatternsTest::cacheTag()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, valid);
    Fixture fx;
    fx.mkdir("cache");
    fx.write("cache/CACHEDIR.TAG", content);
    // O_DIRECTORY makes the open fail unless the root is a folder; HoldsCacheTag then looks up
    // "cache" relative to this descriptor.
    const int root = ::open(fx.root().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(root >= 0);
    QCOMPARE(HoldsCacheTag(root, "cache"), valid);
    ::close(root);
}

// A tag is a file in the folder itself: not a link to one, not a folder.
void ExcludePatternsTest::cacheTagIsAFileOfItsOwn()
{
    Fixture fx;
    // The target holds exactly the signature, so it would pass as a tag by content; when "linked"
    // is refused, the cause is the link itself.
    fx.write("real.tag", QByteArray(CacheTagSignature.data(), CacheTagSignature.size()));
    fx.mkdir("linked");
    fx.symlink("../real.tag", "linked/CACHEDIR.TAG");
    fx.mkdir("folder");
    fx.mkdir("folder/CACHEDIR.TAG");
    fx.mkdir("none");
    const int root = ::open(fx.root().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(root >= 0);
    QVERIFY(!HoldsCacheTag(root, "linked"));
    QVERIFY(!HoldsCacheTag(root, "folder"));
    QVERIFY(!HoldsCacheTag(root, "none"));
    // A child that does not exist gives false rather than an error.
    QVERIFY(!HoldsCacheTag(root, "missing"));
    ::close(root);
}

// The same tree is walked with one thread and with four, and both must give the same report.
void ExcludePatternsTest::scanLeavesOut_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("four threads") << 4;
}

// What is left out adds nothing anywhere, keeps its row as "Excluded", and is
// counted once in the summary line, however deep it was.
void ExcludePatternsTest::scanLeavesOut()
{
    QFETCH(int, threads);
    Fixture fx;
    fx.file("keep.c", 1000);
    fx.file("a.o", 100);
    fx.file("my file.txt", 300);
    fx.mkdir("node_modules");
    fx.mkdir("node_modules/x");
    fx.file("node_modules/x/big", 50000);
    fx.mkdir("build");
    fx.file("build/f", 7000);
    fx.mkdir("sub");
    fx.mkdir("sub/build"); // not the top one: kept
    fx.file("sub/build/f", 3000);
    fx.file("sub/b.o", 200);
    fx.mkdir("sub/tagged");
    fx.write("sub/tagged/CACHEDIR.TAG", "Signature: 8a477f597d28d172789f06886806bc55");
    fx.file("sub/tagged/data", 6000);
    for (int i = 0; i < 20; ++i) { // folders enough to be shared between threads
        fx.mkdir("sub/d" + QByteArray::number(i));
        fx.file("sub/d" + QByteArray::number(i) + "/x.o", 10);
        fx.file("sub/d" + QByteArray::number(i) + "/keep.txt", 1); // d10 to d19: left out by their path
    }
    fx.mkdir("src");
    fx.mkdir("src/cache");
    fx.mkdir("src/cache/y");
    fx.file("src/cache/y/z", 9000);
    fx.file("src/cache/n", 400);
    const QByteArray tag = "Signature: 8a477f597d28d172789f06886806bc55\n";
    fx.mkdir("tagged");
    fx.write("tagged/CACHEDIR.TAG", tag);
    fx.file("tagged/data", 20000);
    const QByteArray badTag = "Signature: 0a477f597d28d172789f06886806bc55\n";
    fx.mkdir("badtag");
    fx.write("badtag/CACHEDIR.TAG", badTag);
    fx.file("badtag/data", 5000);

    auto excludes = std::make_shared<ExcludePatterns>();
    // "/sub/d1?/keep.txt" matches d10 to d19 but not d1, because "?" needs exactly one byte.
    // "/build" leaves out only the top build folder.
    excludes->addLines("*.o\nnode_modules/\n/build\n**/cache/*\nmy file.txt\n/sub/d1?/keep.txt\n");
    excludes->excludeCaches = true;
    ScanRequest request;
    request.path = fx.root();
    request.geometry.clusterSize = 0; // sizes as they are: the sums are plain additions
    request.walkThreads = threads;
    request.excludes = excludes;
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));
    const DisplayUnit unit;
    // An excluded folder is not entered, so node_modules/x/big, build/f and tagged/data add
    // nothing and are not counted on their own.
    const ScanResult result = ScanFolder(request, unit, SortState{}, format);

    // Each of the five top-level exclusions still has its row, flagged and showing "Excluded".
    for (const char* name : {"a.o", "my file.txt", "node_modules", "build", "tagged"}) {
        const ReportRow* row = findRow(result, name);
        QVERIFY2(row, name);
        QVERIFY(row->excluded);
        QCOMPARE(sizeTexts(*row, unit, format), excludedTexts);
    }
    for (const char* name : {"keep.c", "sub", "src", "badtag"}) {
        const ReportRow* row = findRow(result, name);
        QVERIFY2(row && !row->excluded, name);
    }
    // sub holds sub/build/f (3000) and the ten 1-byte keep.txt files in d0 to d9; b.o, tagged and
    // every x.o add nothing.
    QCOMPARE(static_cast<double>(findRow(result, "sub")->actualBytes()), 3000.0 + 10);
    // Both entries under src/cache are excluded, while cache itself matches no pattern and so
    // stays as an empty folder.
    QCOMPARE(static_cast<double>(findRow(result, "src")->actualBytes()), 0.0);
    // The tag in badtag differs from the signature in its first hex digit, so the folder is walked
    // and the tag file adds its own size.
    QCOMPARE(static_cast<double>(findRow(result, "badtag")->actualBytes()), 5000.0 + badTag.size());
    // The total sums the kept top-level rows: keep.c 1000, sub 3010 and badtag.
    QCOMPARE(static_cast<double>(result.grandActual), 1000 + 3010 + 5000.0 + badTag.size());
    // Five at the top, sub/b.o, sub/tagged, the twenty sub/d*/x.o, ten sub/d1?/keep.txt,
    // src/cache/y and src/cache/n.
    QCOMPARE(result.excluded, uint64_t(39));
    QVERIFY2(result.summaryLine.endsWith(QStringLiteral("; 39 excluded")), qPrintable(result.summaryLine));
}

// With no pattern, the report is the one a scan without excludes makes.
void ExcludePatternsTest::nothingLeftOutChangesNothing()
{
    Fixture fx;
    fx.file("a.o", 100);
    fx.mkdir("sub");
    fx.file("sub/b", 5000);
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));
    ScanRequest request;
    request.path = fx.root();
    request.geometry.clusterSize = 4096;
    // Has no excludes at all; the next scan runs the same request with an empty pattern set.
    const ScanResult plain = ScanFolder(request, DisplayUnit(), SortState{}, format);
    request.excludes = std::make_shared<ExcludePatterns>();
    const ScanResult empty = ScanFolder(request, DisplayUnit(), SortState{}, format);
    QCOMPARE(empty.summaryLine, plain.summaryLine);
    // With nothing excluded, the summary carries no "excluded" part.
    QVERIFY(!plain.summaryLine.contains(QStringLiteral("excluded")));
    QCOMPARE(empty.rows.size(), plain.rows.size());
    // Rows must match pairwise in the same order, column by column across all ReportColumnCount
    // columns.
    for (qsizetype i = 0; i < plain.rows.size(); ++i)
        for (int column = 0; column < ReportColumnCount; ++column)
            QCOMPARE(ReportRowText(empty.rows[i], column, DisplayUnit(), format),
                     ReportRowText(plain.rows[i], column, DisplayUnit(), format));
}

// What an export marks excluded, by a pattern or as another file system, shows
// as excluded, not as an empty folder.
void ExcludePatternsTest::importedExclusionsShow()
{
    Fixture fx;
    fx.write("ncdu.json", ncduExport);
    QString error;
    // The path comes from the fixture, which removes the file when the test ends; open leaves its
    // reason in error when it fails.
    const std::optional<ImportedScan> scan = ImportedScan::open(fx.path("ncdu.json"), 4096, error);
    QVERIFY2(scan, qPrintable(error));
    ScanRequest request;
    request.path = scan->topPath();
    request.geometry.clusterSize = 4096;
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));
    const DisplayUnit unit;
    // Only the top folder's listing goes into the report, so src/b.o is not a row of its own, yet
    // it is among the 4 excluded in the summary.
    const ScanResult result = ReportFromListing(scan->list(scan->topPath()), request, unit, SortState{}, format);
    // a.o and node_modules were left out by a pattern, and mnt as another file system.
    for (const char* name : {"a.o", "node_modules", "mnt"}) {
        const ReportRow* row = findRow(result, name);
        QVERIFY2(row, name);
        QCOMPARE(sizeTexts(*row, unit, format), excludedTexts);
    }
    // Efficiency is actual over allocated: 5000 / 8192 is 61%. Slice is this row's share of
    // allocated: 8192 / 12288 is 66.7%.
    QCOMPARE(sizeTexts(*findRow(result, "keep.c"), unit, format), (QStringList{"5KB", "8KB", "61%", "66.7%"}));
    // src counts a.c only: 3000 / 4096 is 73%, and its 4096 is 33.3% of 12288. The folder's own
    // dsize is not added.
    QCOMPARE(sizeTexts(*findRow(result, "src"), unit, format), (QStringList{"3KB", "4KB", "73%", "33.3%"}));
    // The totals are 5000 + 3000 = 8000 actual and 8192 + 4096 = 12288 allocated; 8000 / 12288 is
    // 65%. The excluded count of 4 is a.o, node_modules, mnt and src/b.o.
    QCOMPARE(result.summaryLine, QStringLiteral("5 items in /tmp/ncfx/; actual size 8KB; allocated size 12KB; "
                                                "efficiency 65%; 4 excluded"));
}

QTEST_GUILESS_MAIN(ExcludePatternsTest)
#include "tst_excludepatterns.moc"
