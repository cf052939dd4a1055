/*
 * Runs ScanFolder over real trees that Fixture lays out on disk and checks what the report shows:
 * row texts in each column, row order, grand totals and the summary line. It also checks the size
 * helpers AllocatedBytes, EfficiencyPercent and SaturatingAdd on their own. The Scan helper holds
 * a ScanRequest set to 4096-byte clusters and 1000 MiB of free space, plus a unit, a sort and a
 * progress hook that collects status texts; a case adjusts the request, then calls run. Further
 * cases cover what a walk meets on a real system: unreadable folders, vanishing entries, links,
 * huge sparse files, deep trees, mounts, version lookup, cancelling, and the ScanCounters that
 * must end at the report's totals.
 */
#include "navigation/ScanProgressText.h"
#include "report/FolderReport.h"
#include "scan/walk/ExcludePatterns.h"
#include "scan/walk/FolderWalker.h"
#include "scan/FolderEntrySink.h"
#include "scan/walk/ScanCounters.h"
#include "tree/KeptTreeBuilder.h"
#include "format/LocaleFormat.h"
#include "support/Fixture.h"

#include <QStringList>
#include <QTemporaryDir>
#include "support/TestRows.h"

#include <QTest>

#include <cmath>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <limits>
#include <cstring>
#include <ctime>

namespace {

// Default cluster size for Scan; with it, allocated sizes in the expected texts are multiples of
// 4096 bytes.
constexpr long double cluster4k = 4096;

// Bundles what one ScanFolder call needs; statuses collects every progress text in the order it
// was reported.
struct Scan {
    ScanRequest request;
    DisplayUnit unit;
    SortState sort;
    QStringList statuses;

    explicit Scan(const QByteArray& path, long double clusterSize = cluster4k)
    {
        request.path = path;
        request.geometry.clusterSize = clusterSize;
        request.geometry.freeBytes = 1048576.0L * 1000;
        // The hook captures this, so a Scan must stay where it was built: a copy or move would
        // still append to the first object's statuses. The progress text maker is built once from
        // the path and kept in the closure.
        request.progress = [this, texts = ScanProgressText(path)](const ScanProgress& progress) {
            statuses << texts(progress);
        };
    }
    // Builds a fresh LocaleFormat from the locale name on each call and uses the request, unit and
    // sort as they stand, so a case may change them between runs.
    ScanResult run(const char* locale = "en_US") const { return ScanFolder(request, unit, sort, LocaleFormat(QLocale(QString::fromLatin1(locale)))); }
};

// Returns the first row whose display name matches, or null when there is none.
const ReportRow* findRow(const ScanResult& result, const QString& name)
{
    for (const ReportRow& row : result.rows)
        if (row.name() == name)
            return &row;
    return nullptr;
}

// Gives the name followed by each column from ActualSizeColumn onward, in column order: actual,
// allocated, efficiency, slice, version, modified and attributes. Every expected list below uses
// this order.
QStringList texts(const ReportRow& row)
{
    QStringList list{row.name()};
    for (int c = ActualSizeColumn; c < ReportColumnCount; ++c)
        list << ShownText(row, c);
    return list;
}

} // namespace

class FolderScanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void allocationAndEfficiency_data();
    void allocationAndEfficiency();
    void efficiencyOfWholeSizes();
    void fileRows_data();
    void fileRows();
    void attributes();
    void folderOfEmptyFolders();
    void filesFolderOption();
    void emptyFolderWithFilesRow();
    void freeSpaceRow();
    void slicesAndSummary();
    void megabyteSlices();
    void germanTexts();
    void noClusterSize();
    void statusTexts();
    void unreadableFolders();
    void vanishedEntry();
    void hardLinks();
    void symlinksNotFollowed();
    void largeSparseFiles();
    void sumsSaturate();
    void hugeSparseFilesSaturate();
    void nonUtf8Names();
    void deepTree();
    void deepBranchingTree();
    void otherFileSystemsAndBindLoops();
    void versionCallback();
    void countersMatchTheReport_data();
    void countersMatchTheReport();
    void countersKeepUpWithTheWalk_data();
    void countersKeepUpWithTheWalk();
};

void FolderScanTest::allocationAndEfficiency_data()
{
    // Each row pairs a file size with its allocation in 4096-byte clusters and its efficiency
    // percent. Allocation is the size's whole clusters plus one, so 0 bytes take one cluster, 4095
    // bytes one, and 4096 bytes two.
    QTest::addColumn<double>("bytes");
    QTest::addColumn<double>("allocated");
    QTest::addColumn<int>("efficiency");
    QTest::newRow("0") << 0.0 << 4096.0 << 0;
    QTest::newRow("1") << 1.0 << 4096.0 << 0;
    QTest::newRow("512: 12.5 goes to even") << 512.0 << 4096.0 << 12;
    QTest::newRow("1536: 37.5 goes to even") << 1536.0 << 4096.0 << 38;
    QTest::newRow("4095") << 4095.0 << 4096.0 << 100;
    QTest::newRow("4096 takes one more") << 4096.0 << 8192.0 << 50;
    // 10000 bytes are two whole clusters plus one, which is 12288 bytes; 10000/12288 is 81.4%,
    // shown as 81.
    QTest::newRow("10000") << 10000.0 << 12288.0 << 81;
}

void FolderScanTest::allocationAndEfficiency()
{
    QFETCH(double, bytes);
    QFETCH(double, allocated);
    QFETCH(int, efficiency);
    QCOMPARE(static_cast<double>(AllocatedBytes(static_cast<uint64_t>(bytes), 4096)), allocated);
    QCOMPARE(EfficiencyPercent(bytes, allocated), efficiency);
    // An empty allocation counts as fully used rather than dividing by zero, which is why empty
    // folders read 100%.
    QCOMPARE(EfficiencyPercent(0, 0), 100);
}

// Whole sizes are worked out in whole numbers; they must round as the division
// of any sizes does, at halves, near the bounds of that path and beyond them.
void FolderScanTest::efficiencyOfWholeSizes()
{
    // Each case is compared with long double division rounded by nearbyint, which in the default
    // rounding mode sends halves to even: 3/8 is 37.5 and gives 38, while 5/8 is 62.5 and gives
    // 62.
    const long double cases[][2] = {
        {3, 8},                                   // 37.5: to even, up
        {5, 8},                                   // 62.5: to even, down
        {0x1p40L - 1, 0x1p40L - 2},               // just inside
        {0x1p40L, 0x1p40L + 4096},                // just outside
        {0x1p40L - 1, 3},                         // a quotient past 2^20
        {(0x1p20L - 1) * 3 + 1, 300},             // a quotient just under 2^20
        {0.5L, 1},                                // not whole
        {0x1p60L, 0x1p60L + 0x1p40L},             // sizes far past 2^40
    };
    for (const auto& c : cases)
        QCOMPARE(EfficiencyPercent(c[0], c[1]), static_cast<int32_t>(std::nearbyint(c[0] * 100 / c[1])));
    // A sweep of small sizes in which actual runs up to three times allocated, so percentages up
    // to 300 are compared and none may be clamped at 100.
    for (uint64_t b = 1; b < 5000; b += 7)
        for (uint64_t a = 0; a < 3 * b; a += 1 + b / 50)
            QCOMPARE(EfficiencyPercent(a, b), static_cast<int32_t>(std::nearbyint(static_cast<long double>(a) * 100 / b)));
}

void FolderScanTest::fileRows_data()
{
    // KB texts round halves up, so 512 bytes read 1KB and 1536 read 2KB. 1 MiB plus one byte
    // allocates 257 clusters (1,028KB) at 99.6% efficiency, shown as 100%.
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("allocated");
    QTest::addColumn<QString>("efficiency");
    QTest::newRow("empty") << qint64(0) << "0KB" << "4KB" << "0%";
    QTest::newRow("512") << qint64(512) << "1KB" << "4KB" << "12%";
    QTest::newRow("1536") << qint64(1536) << "2KB" << "4KB" << "38%";
    QTest::newRow("4096") << qint64(4096) << "4KB" << "8KB" << "50%";
    QTest::newRow("1 MiB + 1") << qint64(1048577) << "1,024KB" << "1,028KB" << "100%";
}

void FolderScanTest::fileRows()
{
    QFETCH(qint64, size);
    QFETCH(QString, actual);
    QFETCH(QString, allocated);
    QFETCH(QString, efficiency);
    Fixture fx;
    fx.file("f", size);
    // A fixed modification time makes the text of the Modified column predictable.
    fx.touch("f", 983710923); // 2001-03-04 13:02:03 UTC
    const ScanResult result = Scan(fx.root()).run();
    QCOMPARE(result.rows.size(), 1);
    const ReportRow& row = result.rows.front();
    QCOMPARE(row.imageIndex(), int(DocumentImage));
    // The only file is the whole folder, so its slice is 100.0%; it has no version, and its
    // attributes are just a.
    QCOMPARE(texts(row), (QStringList{"f", actual, allocated, efficiency, "100.0%", "", "3/4/2001 1:02:03 PM", "a"}));
}

void FolderScanTest::attributes()
{
    Fixture fx;
    fx.file("plain", 1);
    fx.file(".hidden", 1);
    fx.file("readonly", 1);
    fx.chmod("readonly", 0444);
    fx.mkdir("folder");
    fx.mkdir(".config");
    fx.symlink("plain", "link");
    QVERIFY(::mkfifo(fx.path("pipe").constData(), 0644) == 0);
    const ScanResult result = Scan(fx.root()).run();
    // Attribute letters: h for a name starting with a dot, r when no write bit is set, d for a
    // folder, s for a symbolic link or a FIFO, and a for each plain file. Folders get no a.
    const std::pair<const char*, const char*> expected[] = {
        {"plain", "a"}, {".hidden", "ha"}, {"readonly", "ra"}, {"folder", "d"},
        {".config", "hd"}, {"link", "s"}, {"pipe", "s"},
    };
    QCOMPARE(result.rows.size(), qsizetype(std::size(expected)));
    for (const auto& [name, letters] : expected) {
        const ReportRow* row = findRow(result, QString::fromLatin1(name));
        QVERIFY2(row, name);
        QCOMPARE(ShownText(*row, AttributesColumn), QString::fromLatin1(letters));
        // Only the two folders use the closed-folder image; the link and the pipe are shown like
        // files.
        QCOMPARE(row->imageIndex(), int(std::strcmp(letters, "d") == 0 || std::strcmp(letters, "hd") == 0 ? ClosedFolderImage : DocumentImage));
    }
}

void FolderScanTest::folderOfEmptyFolders()
{
    // Folders allocate nothing themselves, so a tree of only empty folders totals 0KB in both
    // columns. It reads 100% by the zero-over-zero rule and takes a 0.0% slice beside the 100-byte
    // file, while its Modified text still comes from the folder's own time.
    Fixture fx;
    fx.mkdir("outer");
    fx.mkdir("outer/a");
    fx.mkdir("outer/a/b");
    fx.mkdir("outer/c");
    fx.file("other", 100);
    const ScanResult result = Scan(fx.root()).run();
    const ReportRow* row = findRow(result, "outer");
    QVERIFY(row);
    QCOMPARE(ShownText(*row, ActualSizeColumn), "0KB");
    QCOMPARE(ShownText(*row, AllocatedSizeColumn), "0KB");
    QCOMPARE(ShownText(*row, EfficiencyColumn), "100%");
    QCOMPARE(ShownText(*row, SliceColumn), "0.0%");
    QCOMPARE(ShownText(*row, VersionColumn), "");
    QCOMPARE(ShownText(*row, AttributesColumn), "d");
    QVERIFY(!ShownText(*row, ModifiedColumn).isEmpty());
}

void FolderScanTest::filesFolderOption()
{
    Fixture fx;
    fx.file("a", 512);
    fx.file("b", 1536);
    fx.file("c", 4096);
    fx.mkdir("sub");
    fx.file("sub/x", 8192);

    // Without the option, each of a, b, c and sub is its own row.
    Scan plain(fx.root());
    ScanResult result = plain.run();
    QCOMPARE(result.rows.size(), 4);
    QVERIFY(!findRow(result, FilesRowName));

    Scan folded(fx.root());
    // With filesFolder, the three top-level files merge into one (Files) row, leaving it and sub;
    // that row uses the folder image.
    folded.request.options.filesFolder = true;
    result = folded.run();
    QCOMPARE(result.rows.size(), 2);
    const ReportRow* files = findRow(result, FilesRowName);
    QVERIFY(files);
    QCOMPARE(files->imageIndex(), int(ClosedFolderImage));
    // 6144 bytes actual (6KB), 16384 allocated (16KB), 37.5% -> 38%
    QCOMPARE(texts(*files), (QStringList{"(Files)", "6KB", "16KB", "38%", "57.1%", "", "", ""}));
    // The grand totals still count every file.
    QCOMPARE(static_cast<double>(result.grandActual), 6144.0 + 8192.0);
    // sub/x, at 8192 bytes, allocates three clusters (12288). The folder's 28672 allocated bytes
    // then put (Files) at 57.1%, and the 14336 actual bytes are exactly half of the allocation.
    QCOMPARE(static_cast<double>(result.grandAllocated), 16384.0 + 12288.0);
    QCOMPARE(result.summaryLine,
             QString("2 items in %1; actual size 14KB; allocated size 28KB; efficiency 50%").arg(QString(fx.root())));
}

void FolderScanTest::emptyFolderWithFilesRow()
{
    // An empty folder still gets a (Files) row, all zero at 100% efficiency, and the summary
    // counts it as one item.
    Fixture fx;
    Scan scan(fx.root());
    scan.request.options.filesFolder = true;
    const ScanResult result = scan.run();
    QCOMPARE(result.rows.size(), 1);
    QCOMPARE(texts(result.rows.front()), (QStringList{"(Files)", "0KB", "0KB", "100%", "0.0%", "", "", ""}));
    QCOMPARE(result.summaryLine,
             QString("1 items in %1; actual size 0KB; allocated size 0KB; efficiency 100%").arg(QString(fx.root())));
}

void FolderScanTest::freeSpaceRow()
{
    Fixture fx;
    // 40959 bytes are nine whole clusters plus one, so 40960 bytes are allocated.
    fx.file("a", 4096 * 10 - 1);
    fx.mkdir("(Free Space)"); // a real folder of that name keeps its slice

    Scan root(fx.root());
    root.request.options.freeSpace = true;
    root.request.isDriveRoot = true;
    ScanResult result = root.run();
    // At a drive root with the option on there are three rows: the file, the real folder and the
    // free space row.
    QCOMPARE(result.rows.size(), 3);
    const ReportRow* free = nullptr;
    // The generated row is told apart from the real folder by its empty attributes, since the
    // folder shows d.
    for (const ReportRow& row : result.rows)
        if (row.name() == FreeSpaceRowName && ShownText(row, AttributesColumn).isEmpty())
            free = &row;
    QVERIFY(free);
    // The request's 1000 MiB of free space reads 1,024,000KB in both size columns.
    QCOMPARE(texts(*free), (QStringList{"(Free Space)", "1,024,000KB", "1,024,000KB", "100%", "", "", "", ""}));
    QCOMPARE(free->imageIndex(), int(ClosedFolderImage));
    // The free space is in no total: the file's slice is its share of the folder alone.
    QCOMPARE(ShownText(*findRow(result, "a"), SliceColumn), "100.0%");
    QCOMPARE(static_cast<double>(result.grandAllocated), 40960.0);
    // Only the file and the real folder carry a slice; the free space row leaves it empty.
    int slices = 0;
    for (const ReportRow& row : result.rows)
        slices += ShownText(row, SliceColumn).isEmpty() ? 0 : 1;
    QCOMPARE(slices, 2);

    Scan folder(fx.root());
    folder.request.options.freeSpace = true;
    // Away from a drive root the option adds nothing: only the file and the folder remain.
    folder.request.isDriveRoot = false;
    result = folder.run();
    QCOMPARE(result.rows.size(), 2);
}

void FolderScanTest::slicesAndSummary()
{
    Fixture fx;
    fx.file("big", 3 * 4096 - 1);   // 12KB allocated
    fx.file("small", 1);            // 4KB allocated
    fx.mkdir("d");
    fx.file("d/x", 4096 * 4 - 1);   // 16KB
    fx.file("d/y", 0);              // 4KB
    // Allocated bytes total 12288 + 4096 + 20480 = 36864, so big is 33.3%, small 11.1% and d
    // 55.6%. d's 16383 actual bytes of 20480 allocated make 80%.
    const ScanResult result = Scan(fx.root()).run();
    // grand allocated 36864 bytes: slice = KB * 102400 / 36865
    QCOMPARE(ShownText(*findRow(result, "big"), SliceColumn), "33.3%");
    QCOMPARE(ShownText(*findRow(result, "small"), SliceColumn), "11.1%");
    QCOMPARE(ShownText(*findRow(result, "d"), SliceColumn), "55.6%");
    QCOMPARE(ShownText(*findRow(result, "d"), ActualSizeColumn), "16KB");
    QCOMPARE(ShownText(*findRow(result, "d"), AllocatedSizeColumn), "20KB");
    QCOMPARE(ShownText(*findRow(result, "d"), EfficiencyColumn), "80%");
    // Allocated size, descending, is the order at start.
    QCOMPARE(result.rows[0].name(), "d");
    QCOMPARE(result.rows[1].name(), "big");
    QCOMPARE(result.rows[2].name(), "small");
    // Actual bytes total 28671, which reads 28KB; 28671 of 36864 is 77.8%, shown as 78%.
    QCOMPARE(result.summaryLine,
             QString("3 items in %1; actual size 28KB; allocated size 36KB; efficiency 78%").arg(QString(fx.root())));
}

void FolderScanTest::megabyteSlices()
{
    Fixture fx;
    fx.sparse("tiny", 400 * 1024); // 0.4 MB shows 0MB
    fx.sparse("large", 9 * 1048576);
    Scan scan(fx.root());
    // Sizes here come from the file length, not from blocks on disk: tiny's 409600 bytes are
    // exactly 100 clusters and so allocate 101, yet still read 0MB.
    scan.unit = DisplayUnit::megabytes();
    const ScanResult result = scan.run();
    const ReportRow* tiny = findRow(result, "tiny");
    QVERIFY(result.unit == DisplayUnit::megabytes());
    // Texts are made afresh from the row with a unit and a format, so the same row can be shown
    // under other settings.
    auto text = [&](const ReportRow& row, int column) { return ReportRowText(row, column, result.unit, UsFormat()); };
    QCOMPARE(text(*tiny, ActualSizeColumn), "0MB");
    // The slice follows the size as shown, and 0MB is 0.0% of the folder.
    QCOMPARE(text(*tiny, SliceColumn), "0.0%");
    QCOMPARE(text(*findRow(result, "large"), AllocatedSizeColumn), "9MB");
}

void FolderScanTest::germanTexts()
{
    Fixture fx;
    // 1264389120 bytes are exactly 1,234,755 KB but not a whole number of clusters; rounding up to
    // clusters makes the allocation 1264390144 bytes, one KB more.
    fx.sparse("big", 1264389120);
    fx.file("small", 1000);
    const ScanResult result = Scan(fx.root()).run("de_DE");
    const ReportRow* big = findRow(result, "big");
    const LocaleFormat german(QLocale(QStringLiteral("de_DE")));
    auto text = [&](const ReportRow& row, int column) { return ReportRowText(row, column, result.unit, german); };
    // German formatting puts dots between thousands and a comma before the decimals.
    QCOMPARE(text(*big, ActualSizeColumn), "1.234.755KB");
    QCOMPARE(text(*big, AllocatedSizeColumn), "1.234.756KB");
    QCOMPARE(text(*big, SliceColumn), "100,0%");
    QCOMPARE(text(*findRow(result, "small"), SliceColumn), "0,0%");
    QVERIFY(result.summaryLine.startsWith("2 items in "));
    // The summary adds small's 1000 bytes: 1264390120 actual bytes read 1,234,756KB, and its 4096
    // allocated bytes add 4KB to the allocated total.
    QVERIFY(result.summaryLine.endsWith("; actual size 1.234.756KB; allocated size 1.234.760KB; efficiency 100%"));
}

void FolderScanTest::noClusterSize()
{
    Fixture fx;
    fx.file("f", 1536);
    // A cluster size of 0 turns off rounding to clusters.
    const ScanResult result = Scan(fx.root(), 0).run();
    // Allocated is the actual size; the slice follows the size as shown (2KB of 1536 bytes).
    QCOMPARE(texts(result.rows.front()).mid(1, 4), (QStringList{"2KB", "2KB", "100%", "133.2%"}));
}

void FolderScanTest::statusTexts()
{
    Fixture fx;
    fx.file("one", 1);
    fx.mkdir("two");
    fx.file("two/inner", 1);
    Scan scan(fx.root());
    // One status comes for the folder itself, then one per top-level entry; nothing is reported
    // for two/inner.
    scan.run();
    const QString root = QString(fx.root());
    QCOMPARE(scan.statuses.size(), 3);
    QCOMPARE(scan.statuses.front(), "Scanning items in " + root);
    QStringList rest = scan.statuses.mid(1);
    // The per-entry texts are sorted before comparing, since their order depends on the walk.
    rest.sort();
    QCOMPARE(rest, (QStringList{"Scanning " + root + "one", "Scanning " + root + "two"}));
}

void FolderScanTest::unreadableFolders()
{
    // A process that can read past mode 0 would see inside the locked folders, so the case is
    // skipped when that ability cannot be dropped.
    if (!DropPermissionOverride())
        QSKIP("cannot drop the capability to read past permissions");
    Fixture fx;
    fx.mkdir("locked");
    fx.file("locked/secret", 100000);
    fx.mkdir("open");
    fx.file("open/visible", 4096);
    fx.mkdir("open/locked");
    fx.file("open/locked/secret", 100000);
    fx.chmod("locked", 0);
    fx.chmod("open/locked", 0);

    const ScanResult result = Scan(fx.root()).run();
    // A folder that cannot be read counts as empty: 0KB in both columns and 100%.
    QCOMPARE(texts(*findRow(result, "locked")).mid(1, 3), (QStringList{"0KB", "0KB", "100%"}));
    // Even with an unreadable folder inside it, open still counts visible's 4096 bytes.
    QCOMPARE(ShownText(*findRow(result, "open"), ActualSizeColumn), "4KB");

    Scan direct(fx.path("locked/"));
    direct.request.options.filesFolder = true;
    const ScanResult empty = direct.run();
    // Scanning the unreadable folder itself reports EACCES and leaves no rows, not even (Files),
    // and the summary reads zero.
    QCOMPARE(empty.listError, EACCES);
    QVERIFY(empty.rows.isEmpty()); // no summary row either
    QCOMPARE(empty.summaryLine, "0 items in " + QString(fx.path("locked/")) + "; actual size 0KB; allocated size 0KB; efficiency 100%");

    // The read and execute bits are given back so the tree is readable again after the case.
    fx.chmod("locked", 0755);
    fx.chmod("open/locked", 0755);
}

void FolderScanTest::vanishedEntry()
{
    Fixture fx;
    for (char c = 'a'; c <= 'e'; ++c)
        fx.file(QByteArray(1, c), 10);
    Scan scan(fx.root());
    // One thread looks at each entry just before it is taken; two look at a
    // chunk of entries first.
    scan.request.walkThreads = 1;
    QString kept;
    // The first status text removes every other entry: the listing has named them
    // already, but they are gone when the scan comes to them.
    scan.request.progress = [&](const ScanProgress& progress) {
        // Statuses without a name are passed over, and once kept is set the hook does nothing, so
        // the deletion happens once, during the first named status.
        if (!kept.isEmpty() || progress.name.isEmpty())
            return;
        kept = QString::fromUtf8(progress.name);
        for (char c = 'a'; c <= 'e'; ++c)
            if (QString(QChar(c)) != kept)
                ::unlink(fx.path(QByteArray(1, c)).constData());
    };
    // Entries that vanish between the listing and their turn leave no row and no error; only the
    // kept entry is reported.
    const ScanResult result = scan.run();
    QCOMPARE(result.rows.size(), 1);
    QCOMPARE(result.rows.front().name(), kept);
}

void FolderScanTest::hardLinks()
{
    // One file under six names: three in one, one in two, and direct and direct2 at the top.
    Fixture fx;
    fx.mkdir("one");
    fx.file("one/data", 40000);
    fx.hardlink("one/data", "one/again");
    fx.mkdir("one/deeper");
    fx.hardlink("one/data", "one/deeper/third");
    fx.mkdir("two");
    fx.hardlink("one/data", "two/elsewhere");
    fx.hardlink("one/data", "direct");
    fx.hardlink("one/data", "direct2");
    const ScanResult result = Scan(fx.root()).run();
    // Inside one sub-folder's walk the file counts once; each walk and each row counts it.
    QCOMPARE(ShownText(*findRow(result, "one"), ActualSizeColumn), "39KB");
    QCOMPARE(ShownText(*findRow(result, "two"), ActualSizeColumn), "39KB");
    QCOMPARE(ShownText(*findRow(result, "direct"), ActualSizeColumn), "39KB");
    QCOMPARE(ShownText(*findRow(result, "direct2"), ActualSizeColumn), "39KB");
    // 40000 bytes read 39KB, and the grand total counts the file once per row: four rows make
    // 160000 bytes.
    QCOMPARE(static_cast<double>(result.grandActual), 4 * 40000.0);
}

void FolderScanTest::symlinksNotFollowed()
{
    Fixture fx;
    fx.mkdir("sub");
    fx.file("sub/data", 100000);
    fx.symlink("..", "sub/up");          // a loop if followed
    fx.symlink(fx.root(), "sub/root");   // another
    fx.symlink("sub/data", "filelink");  // 8 bytes: the link's own size
    fx.symlink("sub", "dirlink");
    // The rows are sub, filelink and dirlink. Links count at their own size, the length of their
    // target text, and are never walked into.
    const ScanResult result = Scan(fx.root()).run();
    QCOMPARE(result.rows.size(), 3);
    // sub holds data and two links whose sizes are the lengths of .. and of the root path.
    const long double inSub = 100000.0L + 2 + fx.root().size();
    // filelink adds 8 bytes for sub/data, and dirlink adds 3 for sub.
    QCOMPARE(static_cast<double>(result.grandActual), static_cast<double>(inSub + 8 + 3));
    const ReportRow* link = findRow(result, "filelink");
    QCOMPARE(link->imageIndex(), int(DocumentImage));
    // 8 bytes read 0KB but still allocate one cluster.
    QCOMPARE(ShownText(*link, ActualSizeColumn), "0KB");
    QCOMPARE(ShownText(*link, AllocatedSizeColumn), "4KB");
    // A link to a folder is shown like a file, because it is not followed.
    QCOMPARE(findRow(result, "dirlink")->imageIndex(), int(DocumentImage));
}

void FolderScanTest::largeSparseFiles()
{
    Fixture fx;
    fx.mkdir("images");
    // Sparse files take no blocks but are measured by length: 5 GiB plus one byte reads
    // 5,242,880KB and allocates one cluster more than that.
    fx.sparse("images/disk.img", 5LL * 1024 * 1024 * 1024 + 1);
    fx.sparse("huge", 3LL * 1024 * 1024 * 1024);
    const ScanResult result = Scan(fx.root()).run();
    QCOMPARE(ShownText(*findRow(result, "huge"), ActualSizeColumn), "3,145,728KB");
    // 3 GiB is an exact multiple of 4096, yet allocation still adds a cluster, giving 3,145,732KB.
    QCOMPARE(ShownText(*findRow(result, "huge"), AllocatedSizeColumn), "3,145,732KB");
    QCOMPARE(ShownText(*findRow(result, "images"), ActualSizeColumn), "5,242,880KB");
    QCOMPARE(ShownText(*findRow(result, "images"), AllocatedSizeColumn), "5,242,884KB");
}

void FolderScanTest::sumsSaturate()
{
    // Sums that would pass 2^64 - 1 stop there instead of wrapping.
    constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
    QCOMPARE(SaturatingAdd(most - 1, 1), most);
    QCOMPARE(SaturatingAdd(most - 1, 2), most);
    QCOMPARE(SaturatingAdd(uint64_t(1) << 63, uint64_t(1) << 63), most);
    // 5 bytes in clusters of 2^63 bytes need only one cluster.
    QCOMPARE(AllocatedBytes(5, uint64_t(1) << 63), uint64_t(1) << 63);
    QCOMPARE(AllocatedBytes(uint64_t(1) << 63, uint64_t(1) << 63), most); // two clusters of 2^63
    QCOMPARE(AllocatedBytes(most, 4096), most);
    // most - 4096 is 2^64 - 4097, just under a multiple of 4096, so it rounds up to 2^64 - 4096
    // and still fits. One byte more is an exact multiple; it gets a further cluster, which would
    // reach 2^64.
    QCOMPARE(AllocatedBytes(most - 4096, 4096), most - 4095); // the last whole cluster still fits
    QCOMPARE(AllocatedBytes(most - 4095, 4096), most);
    // An exact multiple well below the limit gets its extra cluster as usual.
    QCOMPARE(AllocatedBytes(1 << 20, 4096), uint64_t((1 << 20) + 4096));
    // FolderSums add field by field: actual saturates, while allocated, 100 + 5, stays 105.
    FolderSums sums{most - 10, 100};
    sums += FolderSums{11, 5};
    QCOMPARE(sums, (FolderSums{most, 105}));

    // Clusters of 2^62 bytes: four one-byte files in a sub-folder allocate 2^64.
    Fixture fx;
    fx.mkdir("sub");
    for (const char* name : {"sub/a", "sub/b", "sub/c", "sub/d"})
        fx.file(name, 1);
    // With clusters of 2^62 bytes, each one-byte file allocates 2^62, and four of them (2^64)
    // saturate the folder's allocated sum; actual stays 4.
    const ScanResult result = Scan(fx.root(), 4611686018427387904.0L).run();
    QCOMPARE(findRow(result, "sub")->allocatedBytes(), static_cast<long double>(most));
    QCOMPARE(findRow(result, "sub")->actualBytes(), 4.0L);
}

// Five files of 4 EiB in one folder hold 20 EiB: more than 64 bits count. The
// folder reads as the largest size, not as what is left after a wrap.
void FolderScanTest::hugeSparseFilesSaturate()
{
    // QTemporaryDir removes the folder and its files when it goes out of scope.
    QTemporaryDir dir(QStringLiteral("/dev/shm/trovalix-XXXXXX"));
    if (!dir.isValid())
        QSKIP("needs a memory file system at /dev/shm for sparse files of 4 EiB");
    const QByteArray root = QFile::encodeName(dir.path()) + '/';
    QVERIFY(::mkdir(root + "big", 0755) == 0);
    // Five files of 2^62 bytes make 5 × 2^62, past what 64 bits hold.
    constexpr off_t fourEiB = off_t(1) << 62;
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = root + "big/f" + QByteArray::number(i);
        const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        const int truncated = ::ftruncate(fd, fourEiB);
        ::close(fd);
        // The descriptor is closed before the result is checked, so a skip leaves none open.
        if (truncated != 0)
            QSKIP("the memory file system refuses a sparse file of 4 EiB");
    }
    // With a cluster size of 0, allocation equals length, so only the actual sums matter.
    const ScanResult result = Scan(root, 0).run();
    const ReportRow* big = findRow(result, "big");
    QCOMPARE(big->actualBytes(), static_cast<long double>(std::numeric_limits<uint64_t>::max()));
    // 2^64 - 1 bytes, shown in KB, rounds to 2^54, that is 18,014,398,509,481,984.
    QCOMPARE(ShownText(*big, ActualSizeColumn), "18,014,398,509,481,984KB");
    QCOMPARE(result.grandActual, static_cast<long double>(std::numeric_limits<uint64_t>::max()));

    // The files summed into one row keep their whole sum, past 64 bits.
    Scan inside(root + "big/", 0);
    inside.request.options.filesFolder = true;
    const ScanResult files = inside.run();
    QCOMPARE(files.rows.size(), 1);
    QCOMPARE(files.rows[0].actualBytes(), 5.0L * fourEiB);
    // 5 × 2^62 bytes are 5 × 2^52 KB: the (Files) row sums in long double, whereas the folder row
    // stopped at 64 bits.
    QCOMPARE(ShownText(files.rows[0], ActualSizeColumn), "22,517,998,136,852,480KB");
}

void FolderScanTest::nonUtf8Names()
{
    Fixture fx;
    // A name with a byte that is not valid UTF-8, plus quotes, a comma and a newline.
    const QByteArray odd("caf\xe9 \"quoted\", comma\nline");
    fx.mkdir(odd);
    fx.file(odd + "/inside", 5000);
    fx.file("\xff\xfe", 3000);
    Scan scan(fx.root());
    scan.request.options.versionInfo = true;
    QList<QByteArray> asked;
    // The version hook returns no version and only records which names it was handed.
    scan.request.version = [&](int, const QByteArray& name) {
        asked << name;
        return QString();
    };
    const ScanResult result = scan.run();
    QCOMPARE(result.rows.size(), 2);
    const ReportRow* folder = nullptr;
    const ReportRow* file = nullptr;
    for (const ReportRow& row : result.rows)
        (row.isFile() ? file : folder) = &row;
    // rawName keeps the bytes as read, while name() gives a display form that is not empty.
    QCOMPARE(folder->rawName, odd);
    QCOMPARE(ShownText(*folder, ActualSizeColumn), "5KB");
    QVERIFY(!folder->name().isEmpty());
    QCOMPARE(file->rawName, QByteArray("\xff\xfe"));
    // The hook receives the raw bytes of the file's name, and only the file is asked.
    QCOMPARE(asked, (QList<QByteArray>{"\xff\xfe"}));
}

void FolderScanTest::deepTree()
{
    // 10,000 levels: far more than the descriptors a process may hold, far more
    // than a recursive walk's stack would like.
    Fixture fx;
    fx.mkdir("deep");
    // Each level is made and opened relative to the one above, so no path grows with the depth,
    // and the parent is closed at once so that a single descriptor is held.
    int fd = ::open(fx.path("deep").constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    for (int i = 0; i < 10000; ++i) {
        QVERIFY(::mkdirat(fd, "d", 0755) == 0);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        QVERIFY(next >= 0);
        fd = next;
        // Every thousandth level gets a 1000-byte file: ten files make 10000 bytes at one cluster
        // each, 40960 allocated, and the folders add nothing.
        if (i % 1000 == 999) {
            const int f = ::openat(fd, "f", O_WRONLY | O_CREAT, 0644);
            QVERIFY(f >= 0);
            QVERIFY(::ftruncate(f, 1000) == 0);
            ::close(f);
        }
    }
    ::close(fd);
    const ScanResult result = Scan(fx.root()).run();
    QCOMPARE(static_cast<double>(result.grandActual), 10000.0);
    QCOMPARE(static_cast<double>(result.grandAllocated), 40960.0);
}

void FolderScanTest::deepBranchingTree()
{
    // Each level of a deep chain holds two sub-folders: the walk comes back to
    // levels whose descriptors it had to close, and must reopen them.
    Fixture fx;
    fx.mkdir("t");
    QByteArray path = "t";
    uint64_t expected = 0;
    // Three times the walker's descriptor limit, so the chain cannot be held open from top to
    // bottom.
    const int depth = FolderWalker::maxOpenDescriptors * 3;
    for (int i = 0; i < depth; ++i) {
        fx.mkdir(path + "/a");
        fx.mkdir(path + "/b");
        // Each b holds one file of i + 1 bytes, less than a cluster, so every file allocates 4096:
        // depth leaves plus the bottom file.
        fx.file(path + "/b/leaf", i + 1);
        expected += static_cast<uint64_t>(i + 1);
        path += "/a";
    }
    fx.file(path + "/bottom", 7);
    expected += 7;
    const ScanResult result = Scan(fx.root()).run();
    QCOMPARE(static_cast<double>(result.grandActual), static_cast<double>(expected));
    QCOMPARE(static_cast<double>(result.grandAllocated), 4096.0 * (depth + 1));
}

void FolderScanTest::otherFileSystemsAndBindLoops()
{
    Fixture fx;
    fx.mkdir("mnt");
    fx.file("mnt/hidden-by-mount", 50000);
    fx.mkdir("tree");
    fx.file("tree/data", 20000);
    fx.mkdir("tree/loop");
    // Mounting needs privileges; without them the case is skipped.
    if (::mount("none", fx.path("mnt").constData(), "tmpfs", 0, "size=1m") != 0)
        QSKIP(qPrintable("cannot mount here: " + QString::fromLocal8Bit(std::strerror(errno))));
    // A tmpfs covers mnt and hides hidden-by-mount, and the fixture root is bound onto tree/loop,
    // which puts the scanned folder inside itself.
    QVERIFY(::mount(fx.root().constData(), fx.path("tree/loop").constData(), nullptr, MS_BIND, nullptr) == 0);
    {
        // Written after the mount, so it lands on the tmpfs.
        const int f = ::open(fx.path("mnt/on-tmpfs").constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(f >= 0);
        QVERIFY(::ftruncate(f, 70000) == 0);
        ::close(f);
    }
    // Both mounts come off right after the scan and before the checks, so a failing check leaves
    // nothing mounted; MNT_DETACH detaches them even while busy.
    const ScanResult result = Scan(fx.root()).run();
    ::umount2(fx.path("tree/loop").constData(), MNT_DETACH);
    ::umount2(fx.path("mnt").constData(), MNT_DETACH);
    // The mounted folder adds nothing; the bind mount of the scanned folder inside
    // itself is not walked again.
    QCOMPARE(ShownText(*findRow(result, "mnt"), ActualSizeColumn), "0KB");
    // tree/data's 20000 bytes read 20KB, and nothing from the loop is added.
    QCOMPARE(ShownText(*findRow(result, "tree"), ActualSizeColumn), "20KB");
    QCOMPARE(static_cast<double>(result.grandActual), 20000.0);
}

void FolderScanTest::versionCallback()
{
    Fixture fx;
    fx.file("app.exe", 10);
    fx.mkdir("dir");
    Scan scan(fx.root());
    QList<QByteArray> asked;
    scan.request.version = [&](int, const QByteArray& name) {
        asked << name;
        return QStringLiteral("1.2.3");
    };
    ScanResult result = scan.run();
    // Version reading is off by default, so the hook is never called.
    QVERIFY(asked.isEmpty()); // option off: not read
    QCOMPARE(ShownText(*findRow(result, "app.exe"), VersionColumn), "");

    scan.request.options.versionInfo = true;
    result = scan.run();
    // With the option on, only the file is asked; the folder gets no version.
    QCOMPARE(asked, (QList<QByteArray>{"app.exe"}));
    QCOMPARE(ShownText(*findRow(result, "app.exe"), VersionColumn), "1.2.3");
    QCOMPARE(ShownText(*findRow(result, "dir"), VersionColumn), "");

    // Reading versions takes a while: a cancel meanwhile stops the rows.
    fx.file("setup.exe", 10);
    // The hook raises the cancel flag the first time it runs, standing for a cancel that arrives
    // while versions are being read.
    std::atomic<bool> cancel{false};
    scan.request.cancel = &cancel;
    scan.request.version = [&](int, const QByteArray&) {
        cancel = true;
        return QStringLiteral("1.2.3");
    };
    result = scan.run();
    // A cancelled scan reports no rows at all.
    QVERIFY(result.cancelled);
    QVERIFY(result.rows.isEmpty());
}

QTEST_GUILESS_MAIN(FolderScanTest)
#include "tst_folderscan.moc"

void FolderScanTest::countersMatchTheReport_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("keepTree");   // a visitor: the top is looked at whole first
    QTest::addColumn<bool>("leaveOut");   // a pattern leaves a folder and some files out
    QTest::newRow("one thread") << 1 << false << false;
    QTest::newRow("four threads") << 4 << false << false;
    QTest::newRow("four threads, left out") << 4 << false << true;
    QTest::newRow("kept tree, four threads") << 4 << true << false;
    QTest::newRow("kept tree, left out") << 2 << true << true;
}

// What the walk counts as it goes ends at the report's totals: every entry
// below the folder once, and the bytes the rows add up to, whichever threads
// walked which sub-folder and in how many batches.
void FolderScanTest::countersMatchTheReport()
{
    // entries counts every folder and file made under the root: 1 for wide, 24 × 62 inside it, 4
    // in links, 6 in skipped, then empty, top.dat and top.tmp, 1502 in all.
    QFETCH(int, threads);
    QFETCH(bool, keepTree);
    QFETCH(bool, leaveOut);
    Fixture fx;
    uint64_t entries = 0;   // below the root, as made
    uint64_t leftOut = 0;   // of them, inside the folder left out
    auto folder = [&](const QByteArray& path) { fx.mkdir(path); ++entries; };
    auto file = [&](const QByteArray& path, int64_t size) { fx.file(path, size); ++entries; };
    // More entries than one batch holds, in folders wide and deep enough to be shared out.
    folder("wide");
    // Half of each sub-folder's 60 files go into deeper, every fifth file is a .tmp, and sizes
    // stay below 9000 bytes.
    for (int f = 0; f < 24; ++f) {
        const QByteArray sub = "wide/" + QByteArray::number(f);
        folder(sub);
        folder(sub + "/deeper");
        for (int i = 0; i < 60; ++i)
            file(sub + (i % 2 ? "/deeper/" : "/") + QByteArray::number(i) + (i % 5 == 0 ? ".tmp" : ".dat"), i * 37 % 9000);
    }
    folder("links");
    file("links/data", 50000);
    fx.hardlink("links/data", "links/again"); // one name more, the bytes once
    ++entries;
    fx.symlink("data", "links/link");
    ++entries;
    folder("skipped");
    for (int i = 0; i < 5; ++i) {
        file("skipped/" + QByteArray::number(i), 1000);
        ++leftOut;
    }
    folder("empty");
    file("top.dat", 12345);
    file("top.tmp", 100);

    Scan scan(fx.root());
    scan.request.walkThreads = threads;
    if (leaveOut) {
        auto patterns = std::make_shared<ExcludePatterns>();
        patterns->add("skipped/");
        patterns->add("*.tmp"); // files left out are reached all the same
        scan.request.excludes = patterns;
        // Only the 5 files inside skipped leave the count; the skipped folder itself and the .tmp
        // files still count as entries.
        entries -= leftOut;
    }
    std::unique_ptr<KeptTreeBuilder> keeper;
    if (keepTree) {
        // The builder gets the same cluster size as the scan.
        keeper = std::make_unique<KeptTreeBuilder>(ClusterBytes(cluster4k));
        scan.request.visitor = keeper.get();
    }
    ScanCounters counters;
    scan.request.counters = &counters;
    const ScanResult result = scan.run();
    QVERIFY(!result.cancelled);
    const ScanFigures counted = counters.read();
    QCOMPARE(counted.entries, entries);
    // There are more entries than one batch holds, so batches are handed over several times, not
    // just once at the end.
    QVERIFY(counted.entries > CounterBatch::batchEntries);
    // The counters must end exactly at the report's grand totals, whichever thread added what.
    QCOMPARE(static_cast<long double>(counted.actual), result.grandActual);
    QCOMPARE(static_cast<long double>(counted.allocated), result.grandAllocated);
    // Every file here allocates more than it holds, so the allocated total must exceed the actual
    // one.
    QVERIFY(counted.allocated > counted.actual);
    if (keeper && !leaveOut)
        QCOMPARE(keeper->take().size(), entries + 1); // the tree holds the folder itself too
}

void FolderScanTest::countersKeepUpWithTheWalk_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("four threads") << 4;
}

// The counters lag the walk by no more than the top's own entries: once a
// sub-folder of the top has been summed, every thread's share of it is in
// them, however few entries it had (fewer than a batch).
void FolderScanTest::countersKeepUpWithTheWalk()
{
    // Six folders of four sub-folders each; sub-folder d of folder f holds f + d + 1 files of 100
    // × i + 1 bytes, a handful and far fewer than a batch.
    QFETCH(int, threads);
    Fixture fx;
    for (int f = 0; f < 6; ++f) {
        const QByteArray folder = "f" + QByteArray::number(f);
        fx.mkdir(folder);
        for (int d = 0; d < 4; ++d) {
            fx.mkdir(folder + "/" + QByteArray::number(d));
            for (int i = 0; i <= f + d; ++i)
                fx.file(folder + "/" + QByteArray::number(d) + "/" + QByteArray::number(i), 100 * i + 1);
        }
    }
    // Takes the entries as the walk finishes them and checks the counters then.
    struct Checking : FolderEntrySink {
        // The walk writes to these counters, and take reads them as each top-level folder is
        // finished.
        ScanCounters counters;
        FolderSums summed;     // of the sub-folders taken so far
        QStringList lagging;   // the sub-folders whose bytes were not all counted when taken
        // The expected count is of no use here.
        void expect(size_t) override {}
        // Files at the top are ignored. For each finished folder, its sums join summed, and
        // counters that fall behind summed mark the folder as lagging.
        void take(FolderEntry&& entry) override
        {
            if (!entry.isFolder)
                return;
            summed += entry.sums;
            const ScanFigures now = counters.read();
            if (now.actual < summed.actual || now.allocated < summed.allocated)
                lagging << QString::fromUtf8(entry.name);
        }
    } sink;
    ScanRequest request;
    request.path = fx.root();
    request.geometry.clusterSize = cluster4k;
    request.walkThreads = threads;
    request.counters = &sink.counters;
    // ListFolder is called with the sink directly, so take sees entries as they finish rather than
    // after a report is built.
    const FolderListing listing = ListFolder(request, sink);
    QVERIFY(listing.listed);
    QCOMPARE(sink.lagging, QStringList());
    QVERIFY(sink.summed.actual > 0);
    // The top holds only folders, so once all are taken the counters equal their sum exactly.
    QCOMPARE(sink.counters.read().actual, sink.summed.actual);
}
