#include "exchange/ExportWriter.h"
#include "exchange/ImportedScan.h"
#include "format/LocaleFormat.h"
#include "report/FolderReport.h"
#include "support/Fixture.h"
#include "tree/KeptTreeBuilder.h"

#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace {

constexpr uint64_t cluster = 4096;

// Every entry under `index` as lines "path flags size mode mtime", children
// sorted by name, so that two trees of one folder compare as texts.
void dump(const KeptTree& tree, uint32_t index, const QByteArray& path, QByteArrayList& lines)
{
    const KeptEntry& e = tree.entry(index);
    lines << path + ' ' + QByteArray::number(e.flags & ~KeptEntry::hasModified & ~KeptEntry::hasMode) + ' '
            + QByteArray::number(e.actual) + ' ' + QByteArray::number(e.mode, 8) + ' ' + QByteArray::number(e.modified);
    std::map<QByteArray, uint32_t> children;
    for (uint32_t c = e.firstChild; c != KeptEntry::none; c = tree.entry(c).nextSibling)
        children.emplace(tree.nameBytes(c), c);
    for (const auto& [name, child] : children)
        dump(tree, child, path + '/' + name, lines);
}

QByteArrayList dump(const KeptTree& tree)
{
    QByteArrayList lines;
    if (!tree.empty())
        dump(tree, tree.root(), "", lines);
    return lines;
}

ScanRequest requestFor(const QByteArray& path, int threads)
{
    ScanRequest request;
    request.path = path;
    request.geometry.clusterSize = cluster;
    request.walkThreads = threads;
    return request;
}

KeptTree walk(const QByteArray& path, int threads)
{
    KeptTreeBuilder builder(cluster);
    ScanRequest request = requestFor(path, threads);
    request.visitor = &builder;
    const FolderListing listing = ListFolder(request);
    if (!listing.listed)
        return {};
    return builder.take();
}

// The tree of the export a walk of `path` writes.
KeptTree imported(Fixture& fx, const QByteArray& path)
{
    const QByteArray file = fx.path("../" + fx.root().split('/').at(fx.root().split('/').size() - 2) + ".json");
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return {};
    {
        ExportWriter::Header header;
        header.clusterSize = cluster;
        header.programVersion = "test";
        ExportWriter writer(fd, header);
        ScanRequest request = requestFor(path, 1);
        request.visitor = &writer;
        ListFolder(request);
        writer.finish();
    }
    ::close(fd);
    QString error;
    const std::optional<ImportedScan> scan = ImportedScan::open(file, cluster, error);
    ::unlink(file.constData());
    if (!scan)
        return {};
    return KeptTreeFromArchive(scan->archive(), scan->clusterSize());
}

// A tree with what changes the sums: nested folders, hard links within one
// sub-folder and across two, a symbolic link, empty files and folders, and
// enough folders that several threads share them.
void makeTree(Fixture& fx)
{
    fx.file("top.bin", 10000);
    fx.file("empty", 0);
    fx.mkdir("a");
    fx.file("a/one.jpg", 5000);
    fx.hardlink("a/one.jpg", "a/one-again.jpg");
    fx.mkdir("a/deep");
    fx.mkdir("a/deep/er");
    fx.file("a/deep/er/x.tar.gz", 123457);
    fx.mkdir("b");
    fx.hardlink("a/one.jpg", "b/same.jpg");
    fx.symlink("../top.bin", "b/link");
    fx.mkdir("b/nothing");
    fx.mkdir("many");
    for (int i = 0; i < 40; ++i) {
        const QByteArray folder = "many/f" + QByteArray::number(i);
        fx.mkdir(folder);
        fx.mkdir(folder + "/inner");
        fx.file(folder + "/inner/data" + QByteArray::number(i) + ".c", 100 * i + 1);
        fx.file(folder + "/readme.txt", i);
        fx.touch(folder + "/readme.txt", 1000000 + i);
    }
}

} // namespace

class KeptTreeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void walkedAndImportedAlike_data();
    void walkedAndImportedAlike();
    void sumsAreTheReportsTotals();
    void partsLinkWhereTheyWereHandedOn();
    void findsFoldersAndUnreadOnes();
};

void KeptTreeTest::walkedAndImportedAlike_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("four threads") << 4;
}

// A walk on any number of threads and the export it writes give one tree.
void KeptTreeTest::walkedAndImportedAlike()
{
    QFETCH(int, threads);
    Fixture fx;
    makeTree(fx);
    const QByteArray path = fx.root();
    const KeptTree walked = walk(path, threads);
    const KeptTree read = imported(fx, path);
    QVERIFY(!walked.empty());
    QVERIFY(!read.empty());
    const QByteArrayList lines = dump(walked);
    QCOMPARE(lines.size(), 1 + 2 + 6 + 4 + 1 + 40 * 4); // the top, its files, a, b, many
    QCOMPARE(walked.size(), uint64_t(lines.size()));
    QCOMPARE(lines, dump(read));
    QCOMPARE(read.size(), walked.size());
    // The hard-linked files carry who they are.
    int linked = 0;
    for (uint32_t i = 0; i < walked.indexEnd(); ++i)
        if (i != walked.root() && walked.link(i))
            ++linked;
    QCOMPARE(linked, 3);
}

// The files the tree counts add up to the report's totals, for the folder and
// for a sub-folder, whichever way the tree was filled.
void KeptTreeTest::sumsAreTheReportsTotals()
{
    Fixture fx;
    makeTree(fx);
    const LocaleFormat format;
    for (const QByteArray& sub : {QByteArray(), QByteArray("a"), QByteArray("many")}) {
        const QByteArray path = fx.root() + sub;
        const ScanResult report = ScanFolder(requestFor(path, 2), DisplayUnit::kilobytes(), SortState{}, format);
        const KeptTree whole = walk(fx.root(), 2);
        const std::optional<uint32_t> folder = whole.findFolder(sub);
        QVERIFY(folder);
        for (const KeptTree* tree : {&whole}) {
            uint64_t actual = 0, allocated = 0;
            ForEachCountedFile(*tree, *folder, [&](uint32_t, const KeptEntry& e, const std::string&) {
                actual += e.actual;
                allocated += tree->allocated(e);
            });
            QCOMPARE(static_cast<long double>(actual), report.grandActual);
            QCOMPARE(static_cast<long double>(allocated), report.grandAllocated);
        }
    }
}

// Parts handed on and filled by other threads, in any order, sit where the
// walk met them.
void KeptTreeTest::partsLinkWhereTheyWereHandedOn()
{
    struct stat dir {}, file {};
    dir.st_mode = S_IFDIR | 0755;
    file.st_mode = S_IFREG | 0644;
    file.st_size = 7;
    file.st_nlink = 1;

    KeptTreeBuilder builder(cluster);
    WalkVisitor* second = builder.threadVisitor(1);
    builder.enterFolder("/top", dir);
    builder.listed(true);
    builder.file("first", file);
    WalkPart* p1 = builder.handOff();
    WalkPart* p2 = builder.handOff();
    // The second part is walked before the first is even begun, its sub-folder
    // handed on once more and walked back on the first thread.
    second->beginPart(p2);
    second->enterFolder("p2", dir);
    second->listed(false);
    second->file("in-p2", file);
    WalkPart* p3 = second->handOff();
    builder.beginPart(p3);
    builder.enterFolder("p3", dir);
    builder.listed(true);
    builder.leaveFolder();
    builder.endPart();
    second->placePart(p3);
    second->leaveFolder();
    second->endPart();
    builder.placePart(p1);
    builder.file("middle", file);
    builder.placePart(p2);
    builder.file("last", file);
    // p1 is never walked (a cancelled walk): a nameless unread folder.
    builder.leaveFolder();

    const KeptTree tree = builder.take();
    QByteArrayList order;
    for (uint32_t c = tree.entry(tree.root()).firstChild; c != KeptEntry::none; c = tree.entry(c).nextSibling)
        order << tree.nameBytes(c);
    QCOMPARE(order, QByteArrayList({"first", "", "middle", "p2", "last"}));
    const std::optional<uint32_t> p2Folder = tree.findFolder("p2");
    QVERIFY(p2Folder);
    QVERIFY(tree.entry(*p2Folder).is(KeptEntry::unread));
    QVERIFY(tree.findFolder("p2/p3"));
    QCOMPARE(tree.size(), uint64_t(8));
    const UnreadFolders unread = tree.unreadUnder(tree.root());
    QCOMPARE(unread.count, uint64_t(2));
}

void KeptTreeTest::findsFoldersAndUnreadOnes()
{
    Fixture fx;
    makeTree(fx);
    if (DropPermissionOverride()) {
        fx.mkdir("locked");
        fx.file("locked/secret", 10);
        fx.chmod("locked", 0);
    }
    const KeptTree tree = walk(fx.root(), 2);
    QVERIFY(tree.findFolder("a/deep/er"));
    QVERIFY(tree.findFolder("/a//deep/"));
    QVERIFY(!tree.findFolder("a/one.jpg")); // a file
    QVERIFY(!tree.findFolder("nowhere"));
    QCOMPARE(tree.findFolder(""), std::optional<uint32_t>(tree.root()));
    if (::access(fx.path("locked").constData(), R_OK) != 0) {
        const UnreadFolders unread = tree.unreadUnder(tree.root());
        QCOMPARE(unread.count, uint64_t(1));
        QCOMPARE(unread.first.front().path, QByteArray("locked"));
    }
    fx.chmod("locked", 0755);
}

QTEST_GUILESS_MAIN(KeptTreeTest)
#include "tst_kepttree.moc"
