/*
 * Runs the report program as a child process on trees built in a temporary fixture and checks what
 * it prints. The largest-files and types CSVs are split into fields by rows and compared with
 * walkDirectly, the test's own lstat walk using the same cluster size. Other tests check that an
 * imported export answers byte for byte as a live walk does, that two hard-linked names count
 * once, that treemap tiles follow allocated bytes, and that clashing options end with exit code 2
 * and a message.
 */
#include "format/LocaleFormat.h"
#include "format/NumberFormat.h"
#include "scan/index/FolderSums.h"
#include "support/Digits.h"
#include "support/Fixture.h"
#include "support/ProcessRun.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QTest>

#include <sys/stat.h>

#include <algorithm>

namespace {

// Passed as --cluster-size on every run and to AllocatedBytes in walkDirectly, so the program and
// the test round to the same cluster; 70000 bytes become 69 clusters, 70656 bytes, shown as 69KB.
constexpr uint64_t cluster = 1024;

ProcessRun runReport(const QStringList& args)
{
    // Pins language and time zone so number texts and modified times do not depend on the machine;
    // LC_ALL is removed because it would override LANG.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "en_US.UTF-8");
    env.remove("LC_ALL");
    env.insert("TZ", "UTC");
    return RunProgram(TROVALIX_REPORT_PATH, QStringList{"--cluster-size", QString::number(cluster)} + args, env);
}

struct WalkedFile {
    QByteArray path; // relative, "/" between names
    uint64_t allocated;
};

// Every file under `root` (not following links, not counting folders), found
// by walking it here: what the command's answers are checked against.
std::vector<WalkedFile> walkDirectly(const QByteArray& root)
{
    std::vector<WalkedFile> files;
    // Hidden and System are needed so the dot-file and the symbolic link are met, since the
    // program's output is expected to list them.
    QDirIterator it(QFile::decodeName(root), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        // lstat describes a link itself, not its target, so src/link counts with its own size;
        // unreadable entries and folders are skipped.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;
        files.push_back({QFile::encodeName(path).mid(root.size()), AllocatedBytes(uint64_t(st.st_size), cluster)});
    }
    // Largest allocated first, equal sizes by path in byte order, so a.pdf comes before b.pdf;
    // this is the order --largest output is checked in.
    std::sort(files.begin(), files.end(), [](const WalkedFile& a, const WalkedFile& b) {
        return a.allocated != b.allocated ? a.allocated > b.allocated : a.path < b.path;
    });
    return files;
}

// The fields of each line after the header, unquoted.
QList<QList<QByteArray>> rows(const QByteArray& csv)
{
    QList<QList<QByteArray>> out;
    QList<QByteArray> lines = csv.split('\n');
    lines.removeFirst();
    for (QByteArray line : lines) {
        // Lines end in CRLF; splitting on LF leaves the CR, and the final LF leaves an empty last
        // line.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        QList<QByteArray> fields;
        // Drops the outer quotes and splits on the quote character, which leaves a lone comma
        // between fields: "a","","b" gives a, comma, empty, comma, b; the commas go and the empty
        // field stays.
        for (const QByteArray& f : line.mid(1, line.size() - 2).split('"' ))
            if (f != ",")
                fields << f;
        out << fields;
    }
    return out;
}

QByteArray kilobytes(uint64_t bytes)
{
    // The text the program should show for these bytes in kilobytes under en_US, the locale every
    // run is given.
    return SizeText(static_cast<long double>(bytes), DisplayUnit::kilobytes(), LocaleFormat(QLocale("en_US"))).toUtf8();
}

void makeTree(Fixture& fx)
{
    fx.file("photo.jpg", 30 * 1024 - 1);
    fx.file("song.mp3", 10 * 1024 - 1);
    fx.mkdir("docs");
    fx.file("docs/a.pdf", 5000);
    fx.file("docs/b.pdf", 5000); // ties with a.pdf: by path
    fx.mkdir("docs/deep");
    fx.mkdir("docs/deep/er");
    fx.file("docs/deep/er/disk.iso", 70000);
    fx.file("docs/deep/er/.hidden", 1);
    fx.mkdir("src");
    fx.file("src/main.cpp", 2048);
    fx.file("src/run", 700);
    // The execute bit, not the name, is what puts src/run among the libraries and programs.
    fx.chmod("src/run", 0755);
    fx.symlink("../photo.jpg", "src/link");
    fx.mkdir("empty");
}

} // namespace

class TreeCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void largestAgainstADirectWalk_data();
    void largestAgainstADirectWalk();
    void typesAddUpToTheFolder();
    void exportGivesTheSameAnswers_data();
    void exportGivesTheSameAnswers();
    void namesOfOneFileInOneFolder_data();
    void namesOfOneFileInOneFolder();
    void treemapTilesTakeTheirShare();
    void badCombinations_data();
    void badCombinations();
};

void TreeCommandsTest::largestAgainstADirectWalk_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("sub");
    // A count below the nine files, one above them so every file appears, and a count within docs/
    // alone.
    QTest::newRow("fewer than there are") << 4 << QByteArray();
    QTest::newRow("more than there are") << 100 << QByteArray();
    QTest::newRow("a sub-folder") << 2 << QByteArray("docs/");
}

void TreeCommandsTest::largestAgainstADirectWalk()
{
    QFETCH(int, count);
    QFETCH(QByteArray, sub);
    Fixture fx;
    makeTree(fx);
    const QByteArray root = fx.root() + sub;
    const ProcessRun run = runReport({"--largest", QString::number(count), QFile::decodeName(root)});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith("\"Path\",\"Actual Size\",\"Allocated Size\",\"Modified\",\"Attributes\"\r\n"));
    std::vector<WalkedFile> expected = walkDirectly(root);
    // The program lists at most count files; with 100 asked, all are expected.
    expected.resize(std::min(expected.size(), size_t(count)));
    const QList<QList<QByteArray>> got = rows(run.out);
    QCOMPARE(size_t(got.size()), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(got[qsizetype(i)].value(0), expected[i].path);
        QCOMPARE(got[qsizetype(i)].value(2), kilobytes(expected[i].allocated));
    }
    // Only the whole tree with a count above its file total is sure to include the dot-file deep
    // in docs/deep/er.
    if (sub.isEmpty() && count > 10) {
        const auto hidden = std::find_if(got.begin(), got.end(), [](const auto& r) { return r.value(0).endsWith(".hidden"); });
        QVERIFY(hidden != got.end());
        // The Attributes column of the dot-file must read exactly ha.
        QCOMPARE(hidden->value(4), QByteArray("ha"));
    }
}

// One row per category, largest first; files and allocated sizes add up to
// what a direct walk finds (sizes here are whole kilobytes).
void TreeCommandsTest::typesAddUpToTheFolder()
{
    Fixture fx;
    makeTree(fx);
    const ProcessRun run = runReport({"--types", QFile::decodeName(fx.root())});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith("\"Type\",\"Files\",\"Actual Size\",\"Allocated Size\",\"Slice\"\r\n"));
    const QList<QList<QByteArray>> got = rows(run.out);
    QCOMPARE(got.size(), 8);
    uint64_t files = 0, allocatedKb = 0;
    // Starts at the largest value so the first row passes; each later row's allocated kilobytes
    // must not exceed the one before.
    int64_t previous = INT64_MAX;
    for (const QList<QByteArray>& row : got) {
        files += row.value(1).toULongLong();
        const int64_t kb = ParseDigits(QString::fromUtf8(row.value(3)));
        QVERIFY(kb <= previous);
        previous = kb;
        allocatedKb += uint64_t(kb);
    }
    const std::vector<WalkedFile> walked = walkDirectly(fx.root());
    uint64_t walkedBytes = 0;
    for (const WalkedFile& f : walked)
        walkedBytes += f.allocated;
    QCOMPARE(files, uint64_t(walked.size()));
    // Comparing in kilobytes is exact only because every allocated size is a multiple of the
    // 1024-byte cluster.
    QCOMPARE(allocatedKb * 1024, walkedBytes);
    QCOMPARE(got.front().value(0), QByteArray("Archives and disk images"));
    QCOMPARE(got.front().value(3), QByteArray("69KB"));
    const auto programs = std::find_if(got.begin(), got.end(), [](const auto& r) { return r.value(0) == "Libraries and programs"; });
    QCOMPARE(programs->value(1), QByteArray("1")); // src/run, by its execute bit
}

void TreeCommandsTest::exportGivesTheSameAnswers_data()
{
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QByteArray>("sub");
    QTest::newRow("largest") << QStringList{"--largest", "5"} << QByteArray();
    QTest::newRow("types") << QStringList{"--types"} << QByteArray();
    QTest::newRow("largest of a sub-folder") << QStringList{"--largest", "3"} << QByteArray("docs/deep");
    QTest::newRow("types of a sub-folder") << QStringList{"--types"} << QByteArray("docs");
}

// What an export of the tree answers is what a walk answers.
void TreeCommandsTest::exportGivesTheSameAnswers()
{
    QFETCH(QStringList, asked);
    QFETCH(QByteArray, sub);
    Fixture fx;
    makeTree(fx);
    const QString exported = QFile::decodeName(fx.path("tree.json"));
    // Exports docs/ only, so paths inside the export are relative to docs/.
    QCOMPARE(runReport({"--export", exported, QFile::decodeName(fx.root() + "docs")}).exitCode, 0);
    // The export holds docs/ as its top.
    const QByteArray inExport = sub.startsWith("docs") ? sub.mid(5) : sub;
    const QString walked = QFile::decodeName(fx.root() + (sub.isEmpty() ? QByteArray("docs") : sub));
    const ProcessRun live = runReport(asked + QStringList{walked});
    // --folder picks, inside the imported tree, the sub-folder the live run walked.
    const ProcessRun read = runReport(asked + QStringList{"--import", exported, "--folder", QFile::decodeName(inExport)});
    QCOMPARE(live.exitCode, 0);
    QCOMPARE(read.exitCode, 0);
    QVERIFY(rows(live.out).size() > 0);
    QCOMPARE(read.out, live.out);
}

void TreeCommandsTest::namesOfOneFileInOneFolder_data()
{
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("largest") << QStringList{"--largest", "2"};
    QTest::newRow("types") << QStringList{"--types"};
    QTest::newRow("types on one thread") << QStringList{"--types", "--threads", "1"};
}

// A large file with two names in one sub-folder, in two categories: it counts
// once, by the name the walk meets first, as the tree of an export of the
// same folder has it.
void TreeCommandsTest::namesOfOneFileInOneFolder()
{
    QFETCH(QStringList, asked);
    Fixture fx;
    fx.mkdir("top");
    fx.mkdir("top/a");
    fx.file("top/a/disk.iso", 90000);
    // A second name for the same data, in another category by its extension.
    fx.hardlink("top/a/disk.iso", "top/a/disk.txt");
    fx.mkdir("top/a/b");
    fx.file("top/a/b/photo.jpg", 50000);
    fx.file("top/song.mp3", 20000);
    const QString exported = QFile::decodeName(fx.path("tree.json"));
    QCOMPARE(runReport({"--export", exported, QFile::decodeName(fx.root() + "top")}).exitCode, 0);
    const ProcessRun live = runReport(asked + QStringList{QFile::decodeName(fx.root() + "top")});
    const ProcessRun read = runReport(asked + QStringList{"--import", exported});
    QCOMPARE(live.exitCode, 0);
    QCOMPARE(read.exitCode, 0);
    QCOMPARE(live.out, read.out);
    // Once: the two names do not both count.
    const QList<QList<QByteArray>> got = rows(live.out);
    if (asked.first() == "--largest") {
        QCOMPARE(got.size(), 2);
        // Either name may be the one that counts, so only the shared prefix is checked; the
        // 90000-byte file comes first and the 50000-byte photo second, with no second disk row
        // between.
        QVERIFY(got[0].value(0).startsWith("a/disk."));
        QCOMPARE(got[1].value(0), QByteArray("a/b/photo.jpg"));
    } else {
        qlonglong files = 0;
        for (const QList<QByteArray>& row : got)
            files += row.value(1).toLongLong();
        // Three files: the linked one once, the photo and the song.
        QCOMPARE(files, 3);
    }
}

// Each tile's area follows its allocated size: a 30 KB picture and a 10 KB
// song fill three quarters and a quarter of the picture, in their colours.
void TreeCommandsTest::treemapTilesTakeTheirShare()
{
    Fixture fx;
    fx.mkdir("two");
    fx.file("two/photo.jpg", 30 * 1024 - 1);
    fx.file("two/song.mp3", 10 * 1024 - 1);
    const QByteArray png = fx.path("map.png");
    const ProcessRun run = runReport({"--chart", "treemap", "--png", QFile::decodeName(png), QFile::decodeName(fx.root() + "two")});
    QCOMPARE(run.exitCode, 0);
    QImage image(QFile::decodeName(png));
    QCOMPARE(image.size(), QSize(800, 600));
    int green = 0, orange = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // QColor gives hue -1 for grey, white and black, so any border or background pixel
            // would fall in neither band and fail the next check.
            const int hue = QColor(image.pixel(x, y)).hue();
            if (hue >= 90 && hue <= 150)
                ++green;
            else if (hue >= 20 && hue <= 50)
                ++orange;
        }
    QCOMPARE(green + orange, 800 * 600);
    // 30 KB of 40 KB allocated is 0.75 of the area, allowed within one percent; the green count is
    // printed on failure.
    QVERIFY2(std::abs(double(green) / (green + orange) - 0.75) < 0.01, qPrintable(QString::number(green)));

    // --size WxH sets the PNG's size; this run charts the whole fixture, where the earlier PNG now
    // also lies.
    const ProcessRun sized = runReport({"--chart", "treemap", "--png", QFile::decodeName(png), "--size", "320x200",
                                        QFile::decodeName(fx.root())});
    QCOMPARE(sized.exitCode, 0);
    QCOMPARE(QImage(QFile::decodeName(png)).size(), QSize(320, 200));
}

void TreeCommandsTest::badCombinations_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("two tables") << QStringList{"--largest", "3", "--types", "."} << QByteArray("--largest and --types are two reports");
    QTest::newRow("table and chart") << QStringList{"--types", "--chart", "bar", "--png", "x.png", "."}
                                     << QByteArray("--types writes a CSV, not a chart");
    QTest::newRow("no count") << QStringList{"--largest", "0", "."} << QByteArray("bad count '0'");
    QTest::newRow("treemap and export") << QStringList{"--chart", "treemap", "--png", "x.png", "--export", "x.json", "."}
                                        << QByteArray("the treemap cannot be combined with --export");
}

void TreeCommandsTest::badCombinations()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, message);
    const ProcessRun run = runReport(args);
    // Rejected arguments end with exit code 2, and stderr must contain the row's message.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), run.err.constData());
}

QTEST_GUILESS_MAIN(TreeCommandsTest)
#include "tst_treecommands.moc"
