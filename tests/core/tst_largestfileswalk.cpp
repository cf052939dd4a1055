// The largest files found during a walk, without a kept tree, are the ones
// the kept tree of the same walk gives.
#include "scan/FolderScan.h"
#include "support/Fixture.h"
#include "support/WalkRequest.h"
#include "tree/KeptTreeBuilder.h"
#include "tree/LargestFiles.h"
#include "tree/LargestFilesWalk.h"

#include <QTest>

#include <sys/stat.h>

namespace {

constexpr uint64_t cluster = 4096;

ScanRequest requestFor(const QByteArray& path, int threads, WalkVisitor* visitor)
{
    return WalkRequest(path, threads, visitor, cluster);
}

// "path allocated" lines of what the kept tree of a walk of `path` finds.
QByteArrayList fromTheTree(const QByteArray& path, size_t count)
{
    KeptTreeBuilder builder(cluster);
    ListFolder(requestFor(path, 1, &builder));
    const KeptTree tree = builder.take();
    QByteArrayList lines;
    for (const LargeFile& f : LargestFiles(tree, tree.root(), count)) {
        const KeptEntry& e = tree.entry(f.entry);
        lines << f.path + ' ' + QByteArray::number(f.allocated) + ' ' + QByteArray::number(e.actual) + ' '
                + QByteArray::number(e.mode, 8) + ' ' + QByteArray::number(e.modified);
    }
    return lines;
}

QByteArrayList linesOf(const std::vector<WalkedLargeFile>& files)
{
    QByteArrayList lines;
    for (const WalkedLargeFile& f : files)
        lines << f.path + ' ' + QByteArray::number(f.allocated) + ' ' + QByteArray::number(f.actual) + ' '
                + QByteArray::number(f.mode, 8) + ' ' + QByteArray::number(f.modified);
    return lines;
}

// Nested folders, many of them (so that several threads share them), files
// of equal sizes (ties go by path), a file with two names directly in the top
// folder (both count) and one with names in two sub-folders (one in each).
void makeTree(Fixture& fx)
{
    fx.file("top.bin", 10000);
    fx.hardlink("top.bin", "top-again.bin");
    fx.file("empty", 0);
    fx.mkdir("a");
    fx.file("a/one.jpg", 50000);
    fx.mkdir("a/deep");
    fx.mkdir("a/deep/er");
    fx.file("a/deep/er/x.tar.gz", 123457);
    fx.file("a/deep/er/.same", 9000);
    fx.mkdir("b");
    fx.hardlink("a/one.jpg", "b/same.jpg");
    fx.symlink("../top.bin", "b/link");
    fx.mkdir("many");
    for (int i = 0; i < 40; ++i) {
        const QByteArray folder = "many/f" + QByteArray::number(i);
        fx.mkdir(folder);
        fx.mkdir(folder + "/inner");
        fx.mkdir(folder + "/inner/most");
        fx.file(folder + "/inner/most/data" + QByteArray::number(i) + ".c", 1000 * (i % 7) + 1);
        fx.file(folder + "/readme.txt", 9000); // ties with a/deep/er/.same
        fx.touch(folder + "/readme.txt", 1000000 + i);
    }
}

struct WalkAnswer {
    bool walkedTop = false;
    std::optional<std::vector<WalkedLargeFile>> files;
};

WalkAnswer walkFor(const QByteArray& path, size_t count, int threads)
{
    LargestFilesWalk largest(count, cluster);
    ListFolder(requestFor(path, threads, &largest));
    return {largest.walkedTop(), largest.files()};
}

} // namespace

class LargestFilesWalkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameAsTheKeptTree_data()
    {
        QTest::addColumn<int>("threads");
        QTest::addColumn<int>("count");
        QTest::newRow("one thread, a few") << 1 << 5;
        QTest::newRow("four threads, a few") << 4 << 5;
        QTest::newRow("four threads, through the ties") << 4 << 30;
        QTest::newRow("four threads, more than there are") << 4 << 1000;
        QTest::newRow("one") << 4 << 1;
    }

    void sameAsTheKeptTree()
    {
        QFETCH(int, threads);
        QFETCH(int, count);
        Fixture fx;
        makeTree(fx);
        const QByteArrayList expected = fromTheTree(fx.root(), size_t(count));
        QCOMPARE(expected.size(), std::min(count, 3 + 3 + 2 + 80)); // every file, the link too
        for (int round = 0; round < 3; ++round) { // the threads share the folders differently each time
            const WalkAnswer walked = walkFor(fx.root(), size_t(count), threads);
            QVERIFY(walked.walkedTop);
            QVERIFY(walked.files);
            QCOMPARE(linesOf(*walked.files), expected);
        }
    }

    // Two names of one file in one sub-folder count once, by the name the walk
    // meets first: the walk cannot tell which that is when both could be
    // among the largest, and says so; smaller ones change nothing.
    void twoNamesInOneSubFolder()
    {
        Fixture fx;
        makeTree(fx);
        fx.hardlink("a/deep/er/x.tar.gz", "a/x-again.tar.gz");
        const WalkAnswer few = walkFor(fx.root(), 3, 4);
        QVERIFY(!few.files);
        fx.file("c.bin", 200000);
        fx.file("d.bin", 300000);
        const WalkAnswer afterTwoLarger = walkFor(fx.root(), 2, 4);
        QVERIFY(afterTwoLarger.files);
        QCOMPARE(linesOf(*afterTwoLarger.files), fromTheTree(fx.root(), 2));
    }

    // Sub-folders handed to other threads, from a folder above the one a thread
    // is in and begun before the handing thread reaches them, get their paths.
    void partsGetTheirPaths()
    {
        struct stat dir {}, file {};
        dir.st_mode = S_IFDIR | 0755;
        file.st_mode = S_IFREG | 0644;
        file.st_nlink = 1;
        LargestFilesWalk largest(10, 0);
        WalkVisitor* second = largest.threadVisitor(1);
        const auto fileOf = [&](WalkVisitor* v, const char* name, off_t size) {
            file.st_size = size;
            v->file(name, file);
        };
        largest.enterFolder("/the/walked/folder", dir);
        fileOf(&largest, "top", 1);
        largest.enterFolder("a", dir);
        largest.enterFolder("b", dir);
        fileOf(&largest, "in-b", 2);
        WalkPart* fromTop = largest.handOffFrom(2); // a sub-folder of the walked folder
        WalkPart* fromA = largest.handOffFrom(1);   // one of a
        second->beginPart(fromA);
        second->enterFolder("c", dir);
        fileOf(second, "in-c", 3);
        WalkPart* fromC = second->handOffFrom(0); // handed on once more, from within a part
        second->leaveFolder();
        second->endPart();
        second->beginPart(fromTop);
        second->enterFolder("d", dir);
        fileOf(second, "in-d", 4);
        second->leaveFolder();
        second->endPart();
        largest.beginPart(fromC); // while b is still open on this thread
        largest.enterFolder("e", dir);
        fileOf(&largest, "in-e", 5);
        largest.leaveFolder();
        largest.endPart();
        fileOf(&largest, "also-in-b", 6);
        largest.leaveFolder();
        largest.leaveFolder();
        largest.leaveFolder();

        QVERIFY(largest.walkedTop());
        const std::optional<std::vector<WalkedLargeFile>> files = largest.files();
        QVERIFY(files);
        QByteArrayList paths;
        for (const WalkedLargeFile& f : *files)
            paths << f.path;
        QCOMPARE(paths, (QByteArrayList{"a/b/also-in-b", "a/c/e/in-e", "d/in-d", "a/c/in-c", "a/b/in-b", "top"}));
    }
};

QTEST_GUILESS_MAIN(LargestFilesWalkTest)
#include "tst_largestfileswalk.moc"
