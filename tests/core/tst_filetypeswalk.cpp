// The sums by file type worked out during a walk, without a kept tree, are
// the ones the kept tree of the same walk gives.
#include "scan/FolderScan.h"
#include "support/Fixture.h"
#include "support/WalkRequest.h"
#include "tree/FileTypes.h"
#include "tree/FileTypesWalk.h"
#include "tree/KeptTreeBuilder.h"

#include <QTest>

namespace {

constexpr uint64_t cluster = 4096;

ScanRequest requestFor(const QByteArray& path, int threads, WalkVisitor* visitor)
{
    return WalkRequest(path, threads, visitor, cluster);
}

// "category files actual allocated" lines, the whole last.
QByteArrayList linesOf(const FileTypeTotals& totals)
{
    QByteArrayList lines;
    const auto line = [](const QByteArray& what, const TypeSums& sums) {
        return what + ' ' + QByteArray::number(sums.files) + ' ' + QByteArray::number(sums.actual) + ' '
            + QByteArray::number(sums.allocated);
    };
    for (int c = 0; c < FileCategoryCount; ++c)
        lines << line(FileCategoryName(static_cast<FileCategory>(c)).toUtf8(), totals.categories[size_t(c)]);
    lines << line("all", totals.all);
    return lines;
}

QByteArrayList fromTheTree(const QByteArray& path)
{
    KeptTreeBuilder builder(cluster);
    ListFolder(requestFor(path, 1, &builder));
    const KeptTree tree = builder.take();
    return linesOf(SumFileTypes(tree, tree.root()));
}

std::optional<FileTypeTotals> walkFor(const QByteArray& path, int threads)
{
    FileTypesWalk types(cluster);
    ListFolder(requestFor(path, threads, &types));
    if (!types.walkedTop())
        return std::nullopt;
    return types.totals();
}

// Files of every category, a program by its execute bit, nested folders,
// many of them (so that several threads share them), and files with several
// names: directly in the top folder (each name counts), in two sub-folders
// (once in each) and twice in one sub-folder under names of one category
// (once there).
void makeTree(Fixture& fx)
{
    fx.file("photo.JPG", 30000);
    fx.hardlink("photo.JPG", "photo-again.png");
    fx.file("song.mp3", 10000);
    fx.file("run", 700);
    fx.chmod("run", 0755);
    fx.mkdir("a");
    fx.file("a/film.mkv", 50000);
    fx.hardlink("a/film.mkv", "a/film-again.mp4");
    fx.mkdir("a/deep");
    fx.file("a/deep/disk.iso", 123457);
    fx.file("a/deep/.hidden", 1);
    fx.mkdir("b");
    fx.hardlink("a/film.mkv", "b/same.mkv");
    fx.symlink("../song.mp3", "b/link");
    fx.mkdir("many");
    for (int i = 0; i < 40; ++i) {
        const QByteArray folder = "many/f" + QByteArray::number(i);
        fx.mkdir(folder);
        fx.mkdir(folder + "/inner");
        fx.file(folder + "/inner/code" + QByteArray::number(i) + ".cpp", 100 * i + 1);
        fx.file(folder + "/notes.txt", i);
    }
}

} // namespace

class FileTypesWalkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sameAsTheKeptTree_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("four threads") << 4;
    }

    void sameAsTheKeptTree()
    {
        QFETCH(int, threads);
        Fixture fx;
        makeTree(fx);
        const QByteArrayList expected = fromTheTree(fx.root());
        QVERIFY(expected.last().startsWith("all 89 ")); // each name at the top, the film once in a and once in b
        for (int round = 0; round < 3; ++round) {
            const std::optional<FileTypeTotals> walked = walkFor(fx.root(), threads);
            QVERIFY(walked);
            QCOMPARE(linesOf(*walked), expected);
        }
    }

    // Names of one file in one sub-folder in different categories: which one
    // counts is the name a walk meets first, which the walk cannot tell.
    void namesOfTwoCategoriesInOneSubFolder()
    {
        Fixture fx;
        makeTree(fx);
        fx.hardlink("a/deep/disk.iso", "a/deep/disk.txt");
        QVERIFY(!walkFor(fx.root(), 4));
    }
};

QTEST_GUILESS_MAIN(FileTypesWalkTest)
#include "tst_filetypeswalk.moc"
