#include "support/KeptTreeFixture.h"
#include "format/LocaleFormat.h"
#include "format/NumberFormat.h"
#include "treemap/TreemapLayout.h"
#include "treemap/TreemapText.h"

#include <QTest>

#include <cmath>

namespace {

double area(const QRectF& r)
{
    return r.width() * r.height();
}

// Bytes with a cluster size of 0: a file's allocated size is its size.
KeptTree tree(const QList<QByteArray>& lines)
{
    return KeptTreeOf(lines, 0);
}

// Every folder's tiles (the top's too) cover its rectangle, do not overlap,
// and each takes its share of it within a pixel.
void checkCover(const TreemapLayout& layout)
{
    const auto& tiles = layout.tiles;
    for (int parent = -1; parent < int(tiles.size()); ++parent) {
        const QRectF outer = parent < 0 ? layout.bounds : tiles[size_t(parent)].rect;
        const uint64_t bytes = parent < 0 ? layout.total : tiles[size_t(parent)].bytes;
        std::vector<const TreemapTile*> inner;
        for (const TreemapTile& t : tiles)
            if (t.parent == parent)
                inner.push_back(&t);
        if (inner.empty())
            continue;
        double covered = 0;
        for (size_t i = 0; i < inner.size(); ++i) {
            const QRectF& r = inner[i]->rect;
            QVERIFY2(outer.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(r), "a tile outside its folder");
            const double share = double(inner[i]->bytes) / double(bytes) * area(outer);
            QVERIFY2(std::abs(area(r) - share) <= 1.0, qPrintable(QStringLiteral("area %1, share %2").arg(area(r)).arg(share)));
            covered += area(r);
            for (size_t j = i + 1; j < inner.size(); ++j) {
                const QRectF overlap = r.intersected(inner[j]->rect);
                QVERIFY2(area(overlap) < 1e-6, "two tiles overlap");
            }
        }
        QVERIFY(std::abs(covered - area(outer)) < 1e-6 * area(outer));
    }
}

} // namespace

class TreemapLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void squarifiesAsThePaper();
    void tilesCoverTheirFolder_data();
    void tilesCoverTheirFolder();
    void smallItemsMergePerFolder();
    void stopsWhereTilesGetSmall();
    void findsTheInnermostTile();
};

// The example of Bruls, Huizing and van Wijk: areas 6, 6, 4, 3, 2, 2, 1 in a
// 6 x 4 rectangle. A row grows while its worst aspect ratio does not.
void TreemapLayoutTest::squarifiesAsThePaper()
{
    const std::vector<QRectF> rects = Squarify({6, 6, 4, 3, 2, 2, 1}, QRectF(0, 0, 6, 4));
    const std::vector<QRectF> expected{
        {0, 0, 3, 2},       {0, 2, 3, 2},                       // a column at the left: aspect 1.5
        {3, 0, 12.0 / 7, 7.0 / 3}, {3 + 12.0 / 7, 0, 9.0 / 7, 7.0 / 3}, // a row on top of the rest
        {3, 7.0 / 3, 1.2, 5.0 / 3}, {4.2, 7.0 / 3, 1.2, 5.0 / 3}, {5.4, 7.0 / 3, 0.6, 5.0 / 3},
    };
    QCOMPARE(rects.size(), expected.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRectF& r = rects[i];
        const QRectF& e = expected[i];
        QVERIFY2(std::abs(r.x() - e.x()) < 1e-9 && std::abs(r.y() - e.y()) < 1e-9 && std::abs(r.width() - e.width()) < 1e-9
                     && std::abs(r.height() - e.height()) < 1e-9,
                 qPrintable(QStringLiteral("tile %1").arg(i)));
    }
    QCOMPARE(WorstAspect(12, 6, 6, 4), 1.5);
    QVERIFY(WorstAspect(16, 4, 6, 4) > WorstAspect(12, 6, 6, 4)); // why the 4 starts a new row
}

void TreemapLayoutTest::tilesCoverTheirFolder_data()
{
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("flat") << QList<QByteArray>{"a 500", "b 300", "c 120", "d 80"} << QSizeF(200, 100);
    QTest::newRow("nested")
        << QList<QByteArray>{"big/", "big/x 4000", "big/y 2500", "big/sub/", "big/sub/p 900", "big/sub/q 100",
                             "one 3000", "small/", "small/s 700", "two 1"}
        << QSizeF(640, 480);
    QTest::newRow("tall, one folder") << QList<QByteArray>{"f/", "f/a 10", "f/b 10", "f/c 10", "f/d 10"}
                                      << QSizeF(30, 400);
    QTest::newRow("equal sizes") << QList<QByteArray>{"a 1", "b 1", "c 1", "d 1", "e 1", "f 1", "g 1"} << QSizeF(70, 70);
}

void TreemapLayoutTest::tilesCoverTheirFolder()
{
    QFETCH(QList<QByteArray>, lines);
    QFETCH(QSizeF, size);
    const KeptTree t = tree(lines);
    const TreemapLayout layout = LayOutTreemap(t, t.root(), QRectF(QPointF(10, 20), size));
    QVERIFY(!layout.tiles.empty());
    checkCover(layout);
    for (const TreemapTile& tile : layout.tiles)
        QVERIFY(tile.kind != TreemapTile::merged); // every item is big enough here
}

// Items that would take less than 3 x 3 pixels become one tile per folder,
// which says how many items and bytes it holds.
void TreemapLayoutTest::smallItemsMergePerFolder()
{
    QList<QByteArray> lines{"big 1000000", "dir/"};
    for (int i = 0; i < 300; ++i)
        lines << "dir/t" + QByteArray::number(i) + " 1";
    for (int i = 0; i < 200; ++i)
        lines << "tiny" + QByteArray::number(i) + " 2";
    const KeptTree t = tree(lines);
    const TreemapLayout layout = LayOutTreemap(t, t.root(), QRectF(0, 0, 100, 100));
    checkCover(layout);
    // The top: the big file and one merged tile for the 200 tiny files and the folder.
    QCOMPARE(layout.tiles.size(), size_t(2));
    const TreemapTile& rest = layout.tiles[1];
    QCOMPARE(rest.kind, TreemapTile::merged);
    QCOMPARE(rest.count, uint32_t(201));
    QCOMPARE(rest.bytes, uint64_t(200 * 2 + 300));
    QCOMPARE(rest.entry, t.root());
    const LocaleFormat english(QLocale(QStringLiteral("en_US")));
    QCOMPARE(MergedTileText(rest, DisplayUnit::kilobytes(), english), QStringLiteral("201 small items, 1KB"));

    // With room for the folder but not for its files: one merged tile fills it.
    QList<QByteArray> roomy{"dir/"};
    for (int i = 0; i < 300; ++i)
        roomy << "dir/t" + QByteArray::number(i) + " 1";
    roomy << "other 300";
    const KeptTree r = tree(roomy);
    const TreemapLayout inFolder = LayOutTreemap(r, r.root(), QRectF(0, 0, 40, 20));
    checkCover(inFolder);
    int merged = 0;
    for (const TreemapTile& tile : inFolder.tiles) {
        if (tile.kind == TreemapTile::merged) {
            ++merged;
            QCOMPARE(tile.count, uint32_t(300));
            QCOMPARE(inFolder.tiles[size_t(tile.parent)].kind, TreemapTile::folder);
            QCOMPARE(tile.rect, inFolder.tiles[size_t(tile.parent)].rect);
        } else {
            QVERIFY(area(tile.rect) >= 9);
        }
    }
    QCOMPARE(merged, 1);
}

// A folder whose tile is narrower than 3 pixels is not entered.
void TreemapLayoutTest::stopsWhereTilesGetSmall()
{
    const KeptTree t = tree({"a 9800", "thin/", "thin/x 100", "thin/y 100"});
    const TreemapLayout layout = LayOutTreemap(t, t.root(), QRectF(0, 0, 100, 100));
    QCOMPARE(layout.tiles.size(), size_t(2));
    const TreemapTile& thin = layout.tiles[1];
    QCOMPARE(thin.kind, TreemapTile::folder);
    QVERIFY(std::min(thin.rect.width(), thin.rect.height()) < 3);
    // With room, it is.
    const TreemapLayout wide = LayOutTreemap(t, t.root(), QRectF(0, 0, 1000, 1000));
    QCOMPARE(wide.tiles.size(), size_t(4));
}

void TreemapLayoutTest::findsTheInnermostTile()
{
    const KeptTree t = tree({"f/", "f/inner/", "f/inner/x 100", "g 100"});
    const TreemapLayout layout = LayOutTreemap(t, t.root(), QRectF(0, 0, 200, 100));
    QCOMPARE(layout.tiles.size(), size_t(4)); // f, g, inner, x
    const int hit = layout.tileAt(QPointF(50, 50));
    QVERIFY(hit >= 0);
    QCOMPARE(t.name(layout.tiles[size_t(hit)].entry), std::string_view("x"));
    QCOMPARE(layout.tiles[size_t(hit)].depth, uint16_t(2));
    QCOMPARE(t.name(layout.tiles[size_t(layout.tileAt(QPointF(150, 50)))].entry), std::string_view("g"));
    QCOMPARE(layout.tileAt(QPointF(200, 50)), -1);
}

QTEST_GUILESS_MAIN(TreemapLayoutTest)
#include "tst_treemaplayout.moc"
