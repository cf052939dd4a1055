// The shelf of kept trees within a memory budget, and the tile questions the
// Treemap page asks of a layout.

#include "support/KeptTreeFixture.h"
#include "tree/FileTypes.h"
#include "tree/KeptTreeShelf.h"
#include "treemap/TreemapTiles.h"

#include <QTest>

#include <memory>

namespace {

// The shelf holds trees by shared pointer, and the tests compare the pointer it hands back from
// find with the one they kept, so each tree is built once here and shared.
std::shared_ptr<const KeptTree> treeOf(const QList<QByteArray>& lines)
{
    return std::make_shared<const KeptTree>(KeptTreeOf(lines));
}

} // namespace

class KeptTreeShelfTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oldestGoFirst();
    void sameFolderIsReplaced();
    void treeLargerThanTheBudgetIsNotKept();
    void findsFoldersInsideTrees_data();
    void findsFoldersInsideTrees();
    void changedFolderDropsTreesAround();
    void closedSourceLetsGo();
    void tileQuestions();
    void foldersOnlyKeepsTheSums();
};

void KeptTreeShelfTest::oldestGoFirst()
{
    const auto a = treeOf({"x 10"}), b = treeOf({"y 10"}), c = treeOf({"z 10"});
    const size_t one = a->memoryUsed();
    // The budget is two trees' worth, taking all three one-line trees to use the same memory as
    // `a`.
    KeptTreeShelf shelf(2 * one);
    QCOMPARE(shelf.keep(KeptTreeShelf::disk, "/a/", a), KeptTreeShelf::Kept::whole);
    QCOMPARE(shelf.keep(KeptTreeShelf::disk, "/b/", b), KeptTreeShelf::Kept::whole);
    QCOMPARE(shelf.bytesHeld(), 2 * one);
    // A third tree would bring the total to three times `one`, over the budget of two, so the
    // shelf drops /a/, the first one kept, and reports two trees.
    shelf.keep(KeptTreeShelf::disk, "/c/", c);
    QCOMPARE(shelf.count(), size_t(2));
    QVERIFY(!shelf.find(KeptTreeShelf::disk, "/a/"));
    QCOMPARE(shelf.find(KeptTreeShelf::disk, "/b/")->tree, b);
    QCOMPARE(shelf.find(KeptTreeShelf::disk, "/c/")->tree, c);
    // A smaller budget drops the oldest until the rest fits; a dropped tree
    // stays whole for whoever still reads it.
    shelf.setBudget(one);
    // The budget of one tree's worth makes the shelf drop /b/ as well, since /c/ is now the oldest
    // left and alone fits exactly.
    QCOMPARE(shelf.count(), size_t(1));
    QCOMPARE(shelf.find(KeptTreeShelf::disk, "/c/")->tree, c);
    QCOMPARE(shelf.bytesHeld(), one);
    // The test still holds `b` after the shelf dropped it, and its first child is still named "y",
    // so dropping a tree only releases the shelf's hold on it.
    QCOMPARE(b->name(b->entry(b->root()).firstChild), std::string_view("y"));
}

void KeptTreeShelfTest::sameFolderIsReplaced()
{
    const auto old = treeOf({"x 10"}), fresh = treeOf({"x 20"});
    KeptTreeShelf shelf(size_t(1) << 30);
    shelf.keep(KeptTreeShelf::disk, "/a/", old);
    // Source 2 keys a separate entry even though the path matches the disk tree.
    shelf.keep(2, "/a/", old); // an export of the same folder is another tree
    // The same source and path replaces the old entry. The count stays two, and bytesHeld sums
    // only the trees still held, so the replaced one's bytes are given back.
    shelf.keep(KeptTreeShelf::disk, "/a/", fresh);
    QCOMPARE(shelf.count(), size_t(2));
    QCOMPARE(shelf.bytesHeld(), old->memoryUsed() + fresh->memoryUsed());
    QCOMPARE(shelf.find(KeptTreeShelf::disk, "/a/")->tree, fresh);
    QCOMPARE(shelf.find(2, "/a/")->tree, old);
}

void KeptTreeShelfTest::treeLargerThanTheBudgetIsNotKept()
{
    const auto small = treeOf({"x 10"});
    // The budget equals the small tree's memory exactly, so a tree using the whole budget still
    // fits.
    KeptTreeShelf shelf(small->memoryUsed());
    shelf.keep(KeptTreeShelf::disk, "/s/", small);
    // Many names take a second block of names: more than the budget.
    QList<QByteArray> lines;
    for (int i = 0; i < 5000; ++i)
        lines << "file-with-a-long-name-" + QByteArray::number(i) + " 1";
    const auto large = treeOf(lines);
    QVERIFY(large->memoryUsed() > shelf.budget());
    // Kept::tooLarge is returned and the shelf is left as it was, with no older tree dropped to
    // make room.
    QCOMPARE(shelf.keep(KeptTreeShelf::disk, "/l/", large), KeptTreeShelf::Kept::tooLarge);
    QVERIFY(!shelf.find(KeptTreeShelf::disk, "/l/"));
    // What was kept stays.
    QCOMPARE(shelf.find(KeptTreeShelf::disk, "/s/")->tree, small);
    // A default-constructed empty tree is refused as tooLarge too and adds nothing to the count.
    QCOMPARE(shelf.keep(KeptTreeShelf::disk, "/e/", std::make_shared<const KeptTree>()), KeptTreeShelf::Kept::tooLarge);
    QCOMPARE(shelf.count(), size_t(1));
}

void KeptTreeShelfTest::findsFoldersInsideTrees_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("found"); // the folder's name in the tree it was found in; empty: none
    QTest::addColumn<bool>("newer");       // found in the newer tree
    // The newest tree, kept at /d/, answers for its own top, whose root is named "/top" as
    // KeptTreeOf builds it.
    QTest::newRow("top") << QByteArray("/d/") << QByteArray("/top") << true;
    QTest::newRow("inside the newer") << QByteArray("/d/a/b/") << QByteArray("b") << true;
    QTest::newRow("only in the older") << QByteArray("/d/old/") << QByteArray("old") << false;
    // f is a file in the newest tree and there is no a/ in the older one, so the path finds
    // nothing.
    QTest::newRow("a file is no folder") << QByteArray("/d/a/f/") << QByteArray() << false;
    QTest::newRow("missing") << QByteArray("/d/nothing/") << QByteArray() << false;
    // /dx/ starts with the text of /d/ but is not inside it. The older tree at / has no dx folder,
    // so nothing matches.
    QTest::newRow("beside the top") << QByteArray("/dx/") << QByteArray() << false;
    // Only the older tree, kept at /, covers /, so its root is the answer.
    QTest::newRow("above the newer") << QByteArray("/") << QByteArray("/top") << false;
}

void KeptTreeShelfTest::findsFoldersInsideTrees()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, found);
    QFETCH(bool, newer);
    // The older tree is kept at /, so its d/old/ is reached as /d/old/. The newest is kept at /d/,
    // so its a/b/ is reached as /d/a/b/.
    const auto older = treeOf({"d/", "d/old/", "d/old/x 1"}), newest = treeOf({"a/", "a/b/", "a/f 3"});
    KeptTreeShelf shelf(size_t(1) << 30);
    shelf.keep(KeptTreeShelf::disk, "/", older);
    shelf.keep(KeptTreeShelf::disk, "/d/a/../", newest); // another spelling: another tree
    // The newest tree is kept again under a second path. For paths both trees cover, the rows
    // expect the tree kept later to answer first.
    shelf.keep(KeptTreeShelf::disk, "/d/", newest);
    const std::optional<KeptTreeShelf::Found> at = shelf.find(KeptTreeShelf::disk, path);
    QCOMPARE(at.has_value(), !found.isEmpty());
    // Source 1 never had anything kept, so every path misses there.
    QVERIFY(!shelf.find(1, path)); // nothing of another source
    if (!at)
        return;
    QCOMPARE(at->tree, newer ? newest : older);
    QCOMPARE(at->tree->nameBytes(at->folder), found);
}

void KeptTreeShelfTest::changedFolderDropsTreesAround()
{
    // Entries of /e/sub/ moved: the trees that hold it, and those inside it,
    // are out of date; a neighbour, a folder of the same name's prefix and
    // an export's tree stay.
    const auto tree = treeOf({"x 10"});
    KeptTreeShelf shelf(size_t(1) << 30);
    // The six disk trees are ancestors of /e/sub/, /e/sub/ itself, a folder inside it, a sibling
    // whose name extends "sub", and an unrelated folder.
    for (const char* top : {"/", "/e/", "/e/sub/", "/e/sub/deep/", "/e/subway/", "/f/"})
        shelf.keep(KeptTreeShelf::disk, top, treeOf({"x 10"}));
    shelf.keep(1, "/e/sub/", tree);
    shelf.dropAround(KeptTreeShelf::disk, "/e/sub/");
    // /, /e/, /e/sub/ and /e/sub/deep/ go, leaving /e/subway/, /f/ and source 1's tree. That is
    // three trees, all one-line trees of equal size.
    QCOMPARE(shelf.count(), size_t(3));
    QCOMPARE(shelf.bytesHeld(), 3 * tree->memoryUsed());
    QVERIFY(!shelf.find(KeptTreeShelf::disk, "/e/sub/deep/"));
    QVERIFY(!shelf.find(KeptTreeShelf::disk, "/e/"));
    QVERIFY(shelf.find(KeptTreeShelf::disk, "/e/subway/"));
    QVERIFY(shelf.find(KeptTreeShelf::disk, "/f/"));
    QVERIFY(shelf.find(1, "/e/sub/"));
}

void KeptTreeShelfTest::closedSourceLetsGo()
{
    const auto a = treeOf({"x 10"}), b = treeOf({"y 10"});
    KeptTreeShelf shelf(size_t(1) << 30);
    shelf.keep(1, "/e/", a);
    shelf.keep(KeptTreeShelf::disk, "/e/", b);
    // Only source 1's entries go. The disk tree at the same path stays, and its bytes are all that
    // is held.
    shelf.dropSource(1);
    QCOMPARE(shelf.count(), size_t(1));
    QCOMPARE(shelf.bytesHeld(), b->memoryUsed());
    QVERIFY(!shelf.find(1, "/e/"));
    QVERIFY(shelf.find(KeptTreeShelf::disk, "/e/"));
}

void KeptTreeShelfTest::tileQuestions()
{
    // Large enough that every item has a tile at 400x400, but for the crumbs.
    QList<QByteArray> lines{"a/", "a/b/", "a/b/deep.bin 400000000"};
    // The fifty 1-byte crumbs are too small beside hundreds of megabytes to get tiles of their
    // own.
    for (int i = 0; i < 50; ++i)
        lines << "a/b/crumb" + QByteArray::number(i) + " 1";
    lines << "a/mid.txt 300000000" << "top.jpg 500000000";
    const KeptTree tree = KeptTreeOf(lines);
    const TreemapLayout layout = LayOutTreemap(tree, tree.root(), QRectF(0, 0, 400, 400));
    // This looks up the first tile with a path that is not merged, and gives -1 when none matches.
    auto tileOf = [&](const QByteArray& path) {
        for (size_t i = 0; i < layout.tiles.size(); ++i)
            if (layout.tiles[i].kind != TreemapTile::merged && TilePath(tree, layout, int(i)) == path)
                return int(i);
        return -1;
    };
    const int a = tileOf("a"), b = tileOf("a/b"), deep = tileOf("a/b/deep.bin"), top = tileOf("top.jpg");
    QVERIFY(a >= 0 && b >= 0 && deep >= 0 && top >= 0);
    QCOMPARE(TileOfEntry(layout, layout.tiles[size_t(deep)].entry), deep);
    // TopTileOf climbs to the tile of the top-level item. A top-level file is its own top, and -1
    // stays -1.
    QCOMPARE(TopTileOf(layout, deep), a);
    QCOMPARE(TopTileOf(layout, top), top);
    QCOMPARE(TopTileOf(layout, -1), -1);
    // FolderTileOf gives the nearest folder tile at or above the tile. A top-level file has none.
    QCOMPARE(FolderTileOf(layout, deep), b);
    QCOMPARE(FolderTileOf(layout, b), b);
    QCOMPARE(FolderTileOf(layout, top), -1);
    // TileChain lists the folder tiles from the top down to the tile's folder, leaving the tile
    // itself out. For top.jpg the list is empty.
    QCOMPARE(TileChain(layout, deep), (std::vector<int>{a, b}));
    QCOMPARE(TileChain(layout, top), std::vector<int>{});
    // The crumbs are one merged tile, which says where it lies and has no entry of its own.
    int merged = -1;
    for (size_t i = 0; i < layout.tiles.size(); ++i)
        if (layout.tiles[i].kind == TreemapTile::merged)
            merged = int(i);
    QVERIFY(merged >= 0);
    QCOMPARE(layout.tiles[size_t(merged)].count, uint32_t(50));
    QCOMPARE(TilePath(tree, layout, merged), QByteArray("a/b"));
    QCOMPARE(TopTileOf(layout, merged), a);
    // The merged tile's entry maps back to the tile of the folder that holds the crumbs.
    QCOMPARE(TileOfEntry(layout, layout.tiles[size_t(merged)].entry), b);
}

void KeptTreeShelfTest::foldersOnlyKeepsTheSums()
{
    QList<QByteArray> lines{"a/", "a/b/", "a/b/x.jpg 5000", "a/b/y 1", "a/z.txt 100", "a/empty/", "top 9000"};
    // Two thousand extra top-level files make the saving of summing files in KeptFoldersOnly show
    // in memoryUsed.
    for (int i = 0; i < 2000; ++i)
        lines << "n" + QByteArray::number(i) + " " + QByteArray::number(i);
    const KeptTree whole = KeptTreeOf(lines);
    const KeptTree folders = KeptFoldersOnly(whole);
    QVERIFY(folders.foldersOnly());
    QVERIFY(!whole.foldersOnly());
    QVERIFY(folders.memoryUsed() < whole.memoryUsed());
    QCOMPARE(folders.name(folders.root()), std::string_view("/top"));
    // Every folder adds up as before, by both sizes; each holds its files as one entry.
    for (const QByteArray& path : {QByteArray(), QByteArray("a"), QByteArray("a/b"), QByteArray("a/empty")}) {
        const std::optional<uint32_t> before = whole.findFolder(path), after = folders.findFolder(path);
        QVERIFY2(before && after, path.constData());
        const FileTypeTotals was = SumFileTypes(whole, *before), is = SumFileTypes(folders, *after);
        QCOMPARE(is.all.allocated, was.all.allocated);
        QCOMPARE(is.all.actual, was.all.actual);
        // Each folder that holds files keeps them as one summed entry, and SumFileTypes counts
        // that entry as one file over the whole subtree. The root counts root, a and a/b, making
        // 3. The folder a counts a and a/b, making 2. a/b counts 1, and a/empty counts 0.
        QCOMPARE(is.all.files, was.all.files > 0 ? uint64_t(1) + (path.isEmpty() ? 2 : path == "a" ? 1 : 0) : 0);
    }
    const uint32_t b = *folders.findFolder("a/b");
    const uint32_t summed = folders.entry(b).firstChild;
    QCOMPARE(folders.name(summed), std::string_view("(Files)"));
    QVERIFY(folders.entry(summed).is(KeptEntry::summed));
    // 5000 + 1 bytes.
    QCOMPARE(folders.entry(summed).actual, uint64_t(5001));
    // The sum keeps each file's own whole clusters: 5000 bytes take two clusters and 1 byte takes
    // one, for 12288 in all, not 5001 rounded up to two clusters.
    QCOMPARE(folders.allocated(folders.entry(summed)), uint64_t(2 * 4096 + 4096)); // each file in whole clusters
    // a/b has no sub-folders, so the summed entry is its only child.
    QCOMPARE(folders.entry(summed).nextSibling, KeptEntry::none);
    QVERIFY(KeptFoldersOnly(KeptTree()).empty());
}

QTEST_GUILESS_MAIN(KeptTreeShelfTest)
#include "tst_kepttreeshelf.moc"
