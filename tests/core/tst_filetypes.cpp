/*
 * Pins down how the file type sorter reads a name, how SumFileTypes splits a tree's files into
 * categories and suffixes, and how LargestFiles ranks files. categorizes runs once per data row:
 * it extracts the suffix, then categorizes it twice with one sorter. The other two cases build a
 * KeptTree from lines such as "bin/tool 30000 0755" (a path, a size and here a mode, with a
 * trailing slash for a folder) and compare the results with sums worked out by hand.
 */
#include "support/KeptTreeFixture.h"
#include "tree/FileTypes.h"
#include "tree/LargestFiles.h"

#include <QTest>

class FileTypesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void categorizes_data();
    void categorizes();
    void rowsAddUpToTheFolder();
    void largestFilesByAllocatedSizeThenPath();
};

void FileTypesTest::categorizes_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<int>("category");
    // A plain file and one with execute bits; as the program and script rows show, the second
    // changes the answer only when the name has no suffix.
    const int file = S_IFREG | 0644, program = S_IFREG | 0755;
    // The suffix comes back in lower case, so an upper-case extension lands in the same category
    // row as its lower-case form.
    QTest::newRow("image, upper case") << QByteArray("IMG_0001.JPG") << file << QByteArray("jpg") << int(FileCategory::images);
    QTest::newRow("video") << QByteArray("film.mkv") << file << QByteArray("mkv") << int(FileCategory::video);
    QTest::newRow("audio") << QByteArray("song.flac") << file << QByteArray("flac") << int(FileCategory::audio);
    QTest::newRow("document") << QByteArray("paper.pdf") << file << QByteArray("pdf") << int(FileCategory::documents);
    // Only the part after the last dot counts: src.tar.xz is read by its xz ending, not by tar.
    QTest::newRow("compressed tar") << QByteArray("src.tar.xz") << file << QByteArray("xz") << int(FileCategory::archives);
    QTest::newRow("disk image") << QByteArray("debian.iso") << file << QByteArray("iso") << int(FileCategory::archives);
    QTest::newRow("source") << QByteArray("main.cpp") << file << QByteArray("cpp") << int(FileCategory::sourceCode);
    // Trailing version numbers are passed over: libz.so.1.2.13 yields so, a shared library, rather
    // than 13.
    QTest::newRow("versioned library") << QByteArray("libz.so.1.2.13") << file << QByteArray("so") << int(FileCategory::programs);
    QTest::newRow("program by its execute bit") << QByteArray("trovalix") << program << QByteArray() << int(FileCategory::programs);
    // A known suffix wins over the execute bit: run.sh stays source code although its mode is
    // 0755.
    QTest::newRow("script keeps its suffix's kind") << QByteArray("run.sh") << program << QByteArray("sh") << int(FileCategory::sourceCode);
    // A leading dot starts no suffix, so .bashrc has an empty one and falls to others.
    QTest::newRow("hidden file, no suffix") << QByteArray(".bashrc") << file << QByteArray() << int(FileCategory::others);
    QTest::newRow("dot at the end") << QByteArray("odd.") << file << QByteArray() << int(FileCategory::others);
    QTest::newRow("unknown suffix") << QByteArray("x.qqqzzz") << file << QByteArray("qqqzzz") << int(FileCategory::others);
    // Not in the table: the MIME database knows it.
    QTest::newRow("by the MIME database") << QByteArray("photo.pcd") << file << QByteArray("pcd") << int(FileCategory::images);
}

void FileTypesTest::categorizes()
{
    QFETCH(QByteArray, name);
    QFETCH(int, mode);
    QFETCH(QByteArray, suffix);
    QFETCH(int, category);
    std::string buffer;
    // suffixOf may have to build a lower-cased copy, which it puts in buffer; found can point
    // there, so buffer must outlive every use of found below.
    const std::string_view found = FileTypeSorter::suffixOf(std::string_view(name.constData(), size_t(name.size())), buffer);
    QCOMPARE(QByteArray(found.data(), qsizetype(found.size())), suffix);
    FileTypeSorter sorter;
    QCOMPARE(int(sorter.categorize(found, uint16_t(mode))), category);
    QCOMPARE(int(sorter.categorize(found, uint16_t(mode))), category); // asked again: the kept answer
}

// The categories, and the suffixes, add up to the folder's sums.
void FileTypesTest::rowsAddUpToTheFolder()
{
    // Seven files in three folders; the folder entries are not counted as files. b.JPG takes the
    // jpg suffix, and bin/tool, with no suffix, counts as a program by its mode.
    KeptTree tree = KeptTreeOf({"a.jpg 5000", "b.JPG 1", "notes.txt 100", "src/", "src/x.cpp 4097", "src/y.h 0",
                                "bin/", "bin/tool 30000 0755", "bin/tool.dat 7"});
    const FileTypeTotals totals = SumFileTypes(tree, tree.root());
    QCOMPARE(totals.all.files, uint64_t(7));
    QCOMPARE(totals.all.actual, uint64_t(5000 + 1 + 100 + 4097 + 0 + 30000 + 7));
    TypeSums byCategory, bySuffix;
    // Each table is summed on its own: categories and suffixes must each place every file in
    // exactly one row, so both totals have to equal all.
    for (const TypeSums& s : totals.categories) {
        byCategory.files += s.files;
        byCategory.actual += s.actual;
        byCategory.allocated += s.allocated;
    }
    for (const SuffixSums& s : totals.suffixes) {
        bySuffix.files += s.sums.files;
        bySuffix.actual += s.sums.actual;
        bySuffix.allocated += s.sums.allocated;
    }
    for (const TypeSums& sum : {byCategory, bySuffix}) {
        QCOMPARE(sum.files, totals.all.files);
        QCOMPARE(sum.actual, totals.all.actual);
        QCOMPARE(sum.allocated, totals.all.allocated);
    }
    const TypeSums& images = totals.categories[size_t(FileCategory::images)];
    QCOMPARE(images.files, uint64_t(2));
    QCOMPARE(images.allocated, uint64_t(8192 + 4096)); // one cluster more than the whole ones
    QCOMPARE(totals.categories[size_t(FileCategory::programs)].files, uint64_t(1));
    // Suffix rows come largest first: the program's 30000 bytes allocate 32768, more than the
    // 12288 of jpg, the next largest.
    QCOMPARE(totals.suffixes.front().suffix, QByteArray()); // the program without a suffix, largest
    QCOMPARE(totals.suffixes.front().category, FileCategory::programs);
    // Under a sub-folder: only what it holds.
    const FileTypeTotals src = SumFileTypes(tree, *tree.findFolder("src"));
    // Sums start from the node given: only x.cpp and y.h, the two files under src, are counted.
    QCOMPARE(src.all.files, uint64_t(2));
    QCOMPARE(src.categories[size_t(FileCategory::sourceCode)].allocated, uint64_t(8192 + 4096)); // 4097 bytes take two clusters, an empty file one
}

void FileTypesTest::largestFilesByAllocatedSizeThenPath()
{
    // Clusters of 4096: 5000, 6000 and 8000 bytes all take 8192.
    const KeptTree tree = KeptTreeOf({"z 6000", "a/", "a/deep/", "a/deep/big 100000", "a/m 5000", "b 8000",
                                      "c 10", "d 20", "e 0"});
    // Files rank by allocated size, with ties broken by path. big takes 25 clusters (102400
    // bytes); a/m, b and z tie at 8192 and come in path order. c, d and e, at one cluster each,
    // fall outside the first four.
    const std::vector<LargeFile> top = LargestFiles(tree, tree.root(), 4);
    QByteArrayList paths;
    for (const LargeFile& f : top)
        paths << f.path;
    QCOMPARE(paths, QByteArrayList({"a/deep/big", "a/m", "b", "z"}));
    QCOMPARE(top.front().allocated, uint64_t(102400));
    // More asked for than there are: every file, ties by path.
    QCOMPARE(LargestFiles(tree, tree.root(), 100).size(), size_t(7));
    // With room for every file, the one-cluster ties c, d and e come last in path order, so e ends
    // the list; a count of zero gives an empty list.
    QCOMPARE(LargestFiles(tree, tree.root(), 100).back().path, QByteArray("e"));
    QCOMPARE(LargestFiles(tree, tree.root(), 0).size(), size_t(0));
    // Under a sub-folder, paths start there.
    const std::vector<LargeFile> inA = LargestFiles(tree, *tree.findFolder("a"), 1);
    QCOMPARE(inA.size(), size_t(1));
    // Paths are relative to the folder asked about, so a/deep/big reads deep/big.
    QCOMPARE(inA.front().path, QByteArray("deep/big"));
}

QTEST_GUILESS_MAIN(FileTypesTest)
#include "tst_filetypes.moc"
