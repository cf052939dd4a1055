// The export of a kept tree against the export a walk of the same folder
// writes (trovalix-report --export): the same entries, names, sizes, times,
// modes, hard links and marks, except for what a tree does not hold.

#include "exchange/ImportedScan.h"
#include "jobs/ScanExport.h"
#include "scan/walk/ExcludePatterns.h"
#include "support/Fixture.h"
#include "support/ProcessRun.h"
#include "tree/KeptTreeBuilder.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

constexpr uint64_t cluster = 4096;

ProcessRun runReport(const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "en_US.UTF-8");
    env.remove("LC_ALL");
    // As root, without reading past permissions: a locked folder stays unread.
    if (::geteuid() == 0 && !QStandardPaths::findExecutable("setpriv").isEmpty())
        return RunProgram("setpriv", QStringList{"--bounding-set", "-dac_override,-dac_read_search,-fowner",
                                                 TROVALIX_REPORT_PATH} + args, env);
    return RunProgram(TROVALIX_REPORT_PATH, args, env);
}

KeptTree walk(const QByteArray& path)
{
    auto excludes = std::make_shared<ExcludePatterns>();
    excludes->addLines("*.o\n");
    KeptTreeBuilder builder(cluster);
    ScanRequest request;
    request.path = path;
    request.geometry.clusterSize = cluster;
    request.excludes = excludes;
    request.visitor = &builder;
    if (!ListFolder(request).listed)
        return {};
    return builder.take();
}

QByteArray readAll(const QByteArray& file)
{
    QFile f(QFile::decodeName(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::string replaceAll(const std::string& text, const char* pattern, const char* with)
{
    return std::regex_replace(text, std::regex(pattern), with);
}

// An export without the fields a kept tree cannot give back: the header's
// version and time, owners, the sizes of folders (a folder's own blocks), the
// blocks of files (the tree has the cluster rule's).
std::string comparable(const QByteArray& json)
{
    std::string text = json.toStdString();
    text = replaceAll(text, "\"progver\":\"[^\"]*\",\"timestamp\":[0-9]+", "\"progver\":_,\"timestamp\":_");
    text = replaceAll(text, ",\"uid\":[0-9]+,\"gid\":[0-9]+", "");
    text = replaceAll(text, "(\\[\\{\"name\":\"(?:[^\"\\\\]|\\\\.)*\"),\"asize\":[0-9]+,\"dsize\":[0-9]+", "$1");
    text = replaceAll(text, "\"dsize\":[0-9]+", "\"dsize\":_");
    return text;
}

// The export's tree as one text with each folder's entries sorted: a walk
// tells the scanned folder's entries in the order they are listed, a
// sub-folder's files before its folders, and a tree keeps the order it was told.
struct Entry {
    std::string head;
    bool folder = false;
    std::vector<Entry> children;
};

std::string render(const Entry& e)
{
    if (!e.folder)
        return e.head;
    std::vector<std::string> inner;
    for (const Entry& child : e.children)
        inner.push_back(render(child));
    std::sort(inner.begin(), inner.end());
    std::string text = "[" + e.head;
    for (const std::string& line : inner)
        text += "," + line;
    return text + "]";
}

std::string sortedTree(const std::string& text)
{
    // One entry a line: '[' before a folder's head, its closing ']'s after the
    // entry that ends it; names hold no raw line breaks.
    size_t at = text.find('\n');
    const std::string header = text.substr(0, at);
    Entry top;
    std::vector<Entry*> open;
    while (at != std::string::npos && at + 1 < text.size()) {
        const size_t end = text.find('\n', at + 1);
        std::string line = text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        at = end;
        if (!line.empty() && line.back() == ',')
            line.pop_back();
        const size_t close = line.rfind('}');
        if (close == std::string::npos)
            continue; // the array's end
        const bool folder = line[0] == '[';
        Entry e;
        e.folder = folder;
        e.head = line.substr(folder ? 1 : 0, close + 1 - (folder ? 1 : 0));
        Entry* added = nullptr;
        if (open.empty()) {
            top = std::move(e);
            added = &top;
        } else {
            open.back()->children.push_back(std::move(e));
            added = &open.back()->children.back();
        }
        if (folder)
            open.push_back(added);
        for (size_t i = close + 1; i < line.size() && line[i] == ']' && !open.empty(); ++i)
            open.pop_back();
    }
    return header + "\n" + render(top);
}

} // namespace

class KeptTreeExportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesWhatTheWalkWrites_data();
    void writesWhatTheWalkWrites();
    void aFoldersOnlyTreeWritesItsFolders();
    void aFailedWriteKeepsTheOldFile();
};

void KeptTreeExportTest::writesWhatTheWalkWrites_data()
{
    QTest::addColumn<QByteArray>("folder"); // relative to the scanned top, "" for it
    QTest::newRow("the scanned folder") << QByteArray();
    QTest::newRow("a folder inside it") << QByteArray("a");
}

void KeptTreeExportTest::writesWhatTheWalkWrites()
{
    QFETCH(QByteArray, folder);
    Fixture fx;
    Fixture out;
    fx.mkdir("a");
    fx.mkdir("a/deep");
    fx.mkdir("a/empty");
    fx.file("a/b.txt", 5000);
    fx.file("a/deep/c.bin", 12345);
    fx.file("a/one", 3000);
    fx.hardlink("a/one", "a/deep/two");
    fx.write("a/odd\"\\\n\xff.txt", "x");
    fx.sparse("a/sparse", 1000000);
    fx.symlink("b.txt", "a/link");
    fx.file("x.o", 100);
    fx.mkdir("build.o");
    fx.file("build.o/inside", 100);
    fx.file("top.txt", 1);
    fx.touch("top.txt", 1234567890);
    fx.mkdir("locked");
    fx.file("locked/hidden", 10);
    fx.chmod("locked", 0);
    const bool locked = DropPermissionOverride();

    const QByteArray top = fx.path(folder.isEmpty() ? QByteArray() : folder + '/');
    const QByteArray walked = out.path("walked.json");
    const ProcessRun run = runReport({"--cluster-size", "4096", "--exclude", "*.o", "--export", QFile::decodeName(walked),
                                      "-o", "/dev/null", QFile::decodeName(top)});
    QVERIFY2(run.exitCode == 0 || run.exitCode == 3, run.err.constData());

    const KeptTree tree = walk(fx.root());
    QVERIFY(!tree.empty());
    const std::optional<uint32_t> index = tree.findFolder(folder);
    QVERIFY(index);
    const QByteArray kept = out.path("kept.json");
    QCOMPARE(WriteTreeExport(kept, tree, *index, top, "test", 1700000000), 0);

    const QByteArray ours = readAll(kept);
    QVERIFY(ours.startsWith("[1,2,{\"progname\":\"trovalix-report\",\"progver\":\"test\",\"timestamp\":1700000000,"
                            "\"cluster_size\":4096},\n"));
    QCOMPARE(QString::fromStdString(sortedTree(comparable(ours))),
             QString::fromStdString(sortedTree(comparable(readAll(walked)))));
    // What the tree cannot know is left out, not made up.
    QVERIFY(!ours.contains("\"uid\""));
    QVERIFY(!ours.contains("\"gid\""));
    // A file's blocks are its size in whole clusters; the sparse file's too.
    const std::string text = ours.toStdString();
    const std::regex sizes("\"asize\":([0-9]+),\"dsize\":([0-9]+)");
    int files = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), sizes); it != std::sregex_iterator(); ++it) {
        const uint64_t actual = std::stoull((*it)[1]);
        QCOMPARE(std::stoull((*it)[2]), (actual + cluster - 1) / cluster * cluster);
        ++files;
    }
    QVERIFY(files > 5);
    QVERIFY(ours.contains("\"ino\":"));
    QVERIFY(ours.contains("\"hlnkc\":true,\"nlink\":2"));
    if (folder.isEmpty()) {
        QVERIFY(ours.contains("{\"name\":\"x.o\",\"excluded\":\"pattern\""));
        if (locked)
            QVERIFY(ours.contains("\"read_error\":true"));
    }

    // Read back from a gzip file, it reports as the walk's export does.
    const QByteArray gz = out.path("kept.json.gz");
    QCOMPARE(WriteTreeExport(gz, tree, *index, top, "test", 1700000000), 0);
    QVERIFY(readAll(gz).startsWith("\x1f\x8b"));
    QString error;
    const std::optional<ImportedScan> mine = ImportedScan::open(gz, std::nullopt, error);
    QVERIFY2(mine, qPrintable(error));
    const std::optional<ImportedScan> theirs = ImportedScan::open(walked, std::nullopt, error);
    QVERIFY2(theirs, qPrintable(error));
    QCOMPARE(mine->topPath(), top);
    FolderListing a = mine->list(mine->topPath());
    FolderListing b = theirs->list(theirs->topPath());
    for (FolderListing* listing : {&a, &b})
        std::sort(listing->entries.begin(), listing->entries.end(),
                  [](const FolderEntry& x, const FolderEntry& y) { return x.name < y.name; });
    QCOMPARE(a.entries.size(), b.entries.size());
    for (size_t i = 0; i < a.entries.size(); ++i) {
        QCOMPARE(a.entries[i].name, b.entries[i].name);
        QCOMPARE(a.entries[i].sums.actual, b.entries[i].sums.actual);
        QCOMPARE(a.entries[i].sums.allocated, b.entries[i].sums.allocated);
        QCOMPARE(a.entries[i].excluded, b.entries[i].excluded);
        QCOMPARE(a.entries[i].unread.empty(), b.entries[i].unread.empty());
    }
}

void KeptTreeExportTest::aFoldersOnlyTreeWritesItsFolders()
{
    Fixture fx;
    Fixture out;
    fx.mkdir("sub");
    fx.file("sub/f", 10);
    fx.file("g", 10);
    const KeptTree tree = KeptFoldersOnly(walk(fx.root()));
    QVERIFY(tree.foldersOnly());
    const QByteArray file = out.path("folders.json");
    QCOMPARE(WriteTreeExport(file, tree, tree.root(), fx.root(), "test", 0), 0);
    const QByteArray json = readAll(file);
    QVERIFY(json.contains("{\"name\":\"sub\""));
    QVERIFY(!json.contains("(Files)"));
}

void KeptTreeExportTest::aFailedWriteKeepsTheOldFile()
{
    Fixture fx;
    fx.file("f", 10);
    const KeptTree tree = walk(fx.root());
    // A file where a folder should be: nothing can be written below it.
    QCOMPARE(WriteTreeExport(fx.path("f/scan.json"), tree, tree.root(), fx.root(), "test", 0), ENOTDIR);
    QCOMPARE(readAll(fx.path("f")).size(), 10);
}

QTEST_GUILESS_MAIN(KeptTreeExportTest)
#include "tst_kepttreeexport.moc"
