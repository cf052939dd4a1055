/*
 * Tests how two scans of one folder are compared. CompareSides matches the old and new entries by
 * name into rows, each with a status, both sizes and the change, plus counts and totals.
 * AppendChangeText, ComparisonCsv and ComparisonSummary then format a comparison. Sides are built
 * either by hand or from export archives through SideFromArchive. The last test checks that a live
 * walk run by ListFolder reports, through an UncountedBelow visitor, which direct entries had
 * parts it could not count.
 */
#include "compare/CompareSide.h"
#include "compare/ScanComparison.h"
#include "compare/UncountedBelow.h"
#include "exchange/ExportReader.h"
#include "format/LocaleFormat.h"
#include "format/NumberFormat.h"
#include "scan/FolderScan.h"
#include "support/Fixture.h"

#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

#include <limits>

namespace {

// Built once on first call and shared by every test, so all English expectations use comma
// grouping such as "1,234KB".
const LocaleFormat& english()
{
    static const LocaleFormat format(QLocale(QLocale::English, QLocale::UnitedStates));
    return format;
}

// Values go in the order name, allocated bytes, uncertain; most entries are certain, hence the
// default.
SideEntry entry(const char* name, uint64_t allocated, bool uncertain = false)
{
    return {QByteArray(name), allocated, uncertain};
}

// "name status old new change" per row, sizes in bytes ("-" for a missing side).
QByteArrayList describe(const ScanComparison& c)
{
    // Lines follow c.rows in order, so a comparison checks the sort as well as the values; a zero
    // change prints "+0" because only a negative change takes "-".
    QByteArrayList lines;
    for (const ComparedRow& row : c.rows) {
        const auto size = [](const std::optional<uint64_t>& s) { return s ? QByteArray::number(*s) : QByteArray("-"); };
        lines << row.name + ' ' + ChangeStatusText(row.status) + ' ' + size(row.oldAllocated) + ' '
                     + size(row.newAllocated) + ' ' + (row.change.negative ? '-' : '+')
                     + QByteArray::number(row.change.magnitude);
    }
    return lines;
}

// A failed read is only logged, so the caller sees the failure through an empty archive, checked
// by size() > 0.
ScanArchive archiveOf(const QByteArray& json)
{
    Fixture fx;
    fx.write("export.json", json);
    ExportReadResult read = ExportReader::readFile(fx.path("export.json"));
    if (!read.ok())
        qWarning() << read.message();
    return std::move(read.archive);
}

} // namespace

class ScanComparisonTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyStatusInItsOrder();
    void partialFolderMakesMissingEntriesUncertain();
    void changeText_data();
    void changeText();
    void csvAndSummary();
    void sidesOfExports();
    void uncountedBelowLiveEntries_data();
    void uncountedBelowLiveEntries();
};

// Two "dup" entries on the old side sum to 8192, matching the new 8192, so that name is counted
// once as "same". "locked" and "mount" are uncertain, so their sizes say nothing about their place
// in the order.
void ScanComparisonTest::everyStatusInItsOrder()
{
    CompareSide before, after;
    before.entries = {entry("same", 4096),  entry("grew", 4096),    entry("shrank", 81920), entry("gone", 8192),
                      entry("b-tie", 4096), entry("a-tie", 0),      entry("dup", 4096),     entry("dup", 4096),
                      entry("locked", 0, true), entry("was-file", 4096)};
    after.entries = {entry("a-tie", 4096), entry("was-file", 40960), entry("same", 4096), entry("grew", 409600),
                     entry("shrank", 4096), entry("fresh", 12288),   entry("b-tie", 8192), entry("dup", 8192),
                     entry("locked", 999999999), entry("mount", 0, true)};
    const ScanComparison c = CompareSides(before, after);
    // Growth first, largest first; ties by name as bytes; uncertain rows and
    // unchanged ones in the middle whatever their sizes say; shrinks last.
    QCOMPARE(describe(c), (QByteArrayList{
                              "grew grown 4096 409600 +405504",
                              "was-file grown 4096 40960 +36864",
                              "fresh new - 12288 +12288",
                              "a-tie grown 0 4096 +4096",
                              "b-tie grown 4096 8192 +4096",
                              "dup same 8192 8192 +0",
                              "locked uncertain 0 999999999 +999999999",
                              "mount uncertain - 0 +0",
                              "same same 4096 4096 +0",
                              "gone removed 8192 - -8192",
                              "shrank shrunk 81920 4096 -77824",
                          }));
    // The four grown rows are grew, was-file, a-tie and b-tie; the two same rows are dup and same.
    QCOMPARE(c.grown, uint64_t(4));
    QCOMPARE(c.shrunk, uint64_t(1));
    QCOMPARE(c.added, uint64_t(1));
    QCOMPARE(c.removed, uint64_t(1));
    QCOMPARE(c.same, uint64_t(2));
    QCOMPARE(c.uncertain, uint64_t(2));
    // Totals include uncertain rows, so locked adds 0 here and 999999999 to the new total.
    QCOMPARE(c.oldTotal, uint64_t(4096 + 4096 + 81920 + 8192 + 4096 + 0 + 8192 + 0 + 4096));
    QCOMPARE(c.newTotal, uint64_t(4096 + 40960 + 4096 + 409600 + 4096 + 12288 + 8192 + 8192 + 999999999));
}

// A name absent from a side that was only partly listed may still exist there, so the row turns
// uncertain instead of removed or new.
void ScanComparisonTest::partialFolderMakesMissingEntriesUncertain()
{
    CompareSide before, after;
    before.entries = {entry("kept", 4096), entry("missing-now", 4096)};
    after.entries = {entry("kept", 4096), entry("fresh", 4096)};
    after.partial = true; // the new side could not list the folder whole
    QCOMPARE(describe(CompareSides(before, after)), (QByteArrayList{
                                                        "fresh new - 4096 +4096",
                                                        "kept same 4096 4096 +0",
                                                        "missing-now uncertain 4096 - -4096",
                                                    }));
    // With the old side partial, "fresh" may have existed before, so it too becomes uncertain
    // rather than new.
    before.partial = true;
    after.partial = false;
    QCOMPARE(describe(CompareSides(before, after)).first(), QByteArray("fresh uncertain - 4096 +4096"));
}

// The change is taken from the exact byte difference and only then rounded, with half a unit
// rounding away from zero. For example, 1511 - 1000 = 511 bytes is under 512, giving "0KB", while
// 512 gives "+1KB" or "-1KB". A zero change has no sign.
void ScanComparisonTest::changeText_data()
{
    QTest::addColumn<quint64>("before");
    QTest::addColumn<quint64>("after");
    QTest::addColumn<bool>("megabytes");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("text");
    // Used to show that rounding (2^64 - 1) bytes up to whole megabytes neither wraps nor loses
    // the top value.
    constexpr quint64 top = std::numeric_limits<uint64_t>::max();
    QTest::newRow("growth") << quint64(0) << quint64(1234 * 1024) << false << false << "+1,234KB";
    QTest::newRow("shrink") << quint64(60 * 1024) << quint64(4 * 1024) << false << false << "-56KB";
    QTest::newRow("none") << quint64(4096) << quint64(4096) << false << false << "0KB";
    QTest::newRow("below half a unit") << quint64(1000) << quint64(1511) << false << false << "0KB";
    QTest::newRow("shrink below half") << quint64(1511) << quint64(1000) << false << false << "0KB";
    QTest::newRow("half a unit up") << quint64(1000) << quint64(1512) << false << false << "+1KB";
    QTest::newRow("half a unit down") << quint64(1512) << quint64(1000) << false << false << "-1KB";
    // From the exact bytes: two sizes that each round down still differ by a unit.
    QTest::newRow("exact, then rounded") << quint64(1535) << quint64(2559) << false << false << "+1KB";
    // 524288 bytes is exactly half a megabyte, so a shrink by it rounds away from zero to "-1MB".
    QTest::newRow("megabytes") << quint64(524288) << quint64(0) << true << false << "-1MB";
    QTest::newRow("locale digits") << quint64(0) << quint64(1234567) * 1024 << false << true << "+1.234.567KB";
    QTest::newRow("whole range") << quint64(0) << top << true << false << "+17,592,186,044,416MB";
    QTest::newRow("whole range down") << top << quint64(0) << true << false << "-17,592,186,044,416MB";
}

void ScanComparisonTest::changeText()
{
    QFETCH(quint64, before);
    QFETCH(quint64, after);
    QFETCH(bool, megabytes);
    QFETCH(bool, german);
    QFETCH(QString, text);
    const LocaleFormat germanFormat(QLocale(QLocale::German, QLocale::Germany));
    // Starts empty, so the whole text compared is what AppendChangeText appended.
    std::string out;
    AppendChangeText(out, ByteChange::between(before, after), megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes(),
                     german ? germanFormat : english());
    QCOMPARE(QString::fromStdString(out), text);
}

// Fields are all quoted, inner quotes doubled and lines end in CRLF; the raw name byte passes
// through as is, and a missing side gives an empty field. For the summary, the old total of 2048 +
// 1572864 = 1574912 bytes rounds to 2MB and the new 1265664 to 1MB. Their exact difference,
// -309248 bytes, is under half a megabyte, hence "(0MB)".
void ScanComparisonTest::csvAndSummary()
{
    CompareSide before, after;
    before.entries = {entry("say \"hi\", there", 2048), entry("old", 1536 * 1024)};
    after.entries = {entry("say \"hi\", there", 1234 * 1024 + 2048), entry("\xff raw", 0)};
    const ScanComparison c = CompareSides(before, after);
    QCOMPARE(ComparisonCsv(c, DisplayUnit::kilobytes(), english()),
             QByteArray("\"Name\",\"Status\",\"Old Allocated Size\",\"New Allocated Size\",\"Change\"\r\n"
                        "\"say \"\"hi\"\", there\",\"grown\",\"2KB\",\"1,236KB\",\"+1,234KB\"\r\n"
                        "\"\xff raw\",\"new\",\"\",\"0KB\",\"0KB\"\r\n"
                        "\"old\",\"removed\",\"1,536KB\",\"\",\"-1,536KB\"\r\n"));
    QCOMPARE(ComparisonSummary(c, "/data/", DisplayUnit::megabytes(), english()),
             QStringLiteral("3 items in /data/; allocated size 2MB -> 1MB (0MB); 1 grown, 0 shrunk, 1 new, 1 removed, "
                            "0 uncertain"));
}

// Both sides read from exports: sizes summed as a report sums them (a hard
// link once per sub-folder, clusters rounded up), what the export could not
// read or left out (also a folder on another device) uncertain.
void ScanComparisonTest::sidesOfExports()
{
    // In the expected rows each size is a multiple of 4096: a.jpg's 10000 bytes become 12288.
    // "note" grows from a 100-byte file (4096) to a folder of two 5000-byte files (8192 each,
    // 16384). The two links to inode 7 count once, 8192, on both sides. "same" stays 4096 because
    // 1 and 4095 both round up to one cluster.
    const ScanArchive before = archiveOf(
        R"([1,2,{"progname":"ncdu"},[{"name":"/data","dev":1},)"
        R"([{"name":"photos"},{"name":"a.jpg","asize":10000}],)"
        R"({"name":"note","asize":100},)"
        R"([{"name":"links"},{"name":"x","asize":5000,"ino":7,"hlnkc":true,"nlink":2},{"name":"y","asize":5000,"ino":7,"hlnkc":true,"nlink":2}],)"
        R"([{"name":"deep"},[{"name":"locked","read_error":true}]],)"
        R"({"name":"same","asize":1})"
        R"(]])");
    // "mnt" is left out of the export and "usb" has a dev other than the root's, so both come out
    // uncertain with 0 bytes even though "big" is listed under usb.
    const ScanArchive after = archiveOf(
        R"([1,2,{"progname":"ncdu"},[{"name":"/data","dev":1},)"
        R"([{"name":"pictures"},{"name":"a.jpg","asize":10000}],)"
        R"([{"name":"note"},{"name":"part1","asize":5000},{"name":"part2","asize":5000}],)"
        R"([{"name":"links"},{"name":"x","asize":5000,"ino":7,"hlnkc":true,"nlink":1}],)"
        R"([{"name":"deep"}],)"
        R"({"name":"mnt","excluded":"othfs"},)"
        R"([{"name":"usb","dev":2},{"name":"big","asize":99999}],)"
        R"({"name":"same","asize":4095})"
        R"(]])");
    QVERIFY(before.size() > 0 && after.size() > 0);
    const CompareSide oldSide = SideFromArchive(before, 0, 4096);
    const CompareSide newSide = SideFromArchive(after, 0, 4096);
    // Only the read_error folder counts as unread, and it is recorded by its path below the root.
    QCOMPARE(oldSide.unread.count, uint64_t(1));
    QCOMPARE(oldSide.unread.first.front().path, QByteArray("deep/locked"));
    QVERIFY(!oldSide.partial && !newSide.partial);
    QCOMPARE(describe(CompareSides(oldSide, newSide)), (QByteArrayList{
                                                           "note grown 4096 16384 +12288",
                                                           "pictures new - 12288 +12288",
                                                           "deep uncertain 0 0 +0",
                                                           "links same 8192 8192 +0",
                                                           "mnt uncertain - 0 +0",
                                                           "same same 4096 4096 +0",
                                                           "usb uncertain - 0 +0",
                                                           "photos removed 12288 - -12288",
                                                       }));
}

void ScanComparisonTest::uncountedBelowLiveEntries_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("four threads") << 4;
}

// The walk tells what it could not count on whichever thread walks it; each
// loss is put down to the direct entry it lies under.
void ScanComparisonTest::uncountedBelowLiveEntries()
{
    // Each case runs only where the system allows it: locked folders need the permission override
    // dropped, and the mount needs mount rights. The expected names follow from which of these was
    // made.
    QFETCH(int, threads);
    Fixture fx;
    const bool locks = DropPermissionOverride();
    // Wide and deep enough that the walk hands sub-folders to other threads.
    for (const QByteArray top : {"a", "b", "c"}) {
        fx.mkdir(top);
        for (int i = 0; i < 30; ++i) {
            const QByteArray folder = top + "/f" + QByteArray::number(i);
            fx.mkdir(folder);
            fx.mkdir(folder + "/g");
            fx.file(folder + "/g/file", 100);
        }
    }
    fx.file("plain", 10);
    if (locks) {
        fx.mkdir("b/f17/g/locked");
        fx.file("b/f17/g/locked/secret", 10);
        // Mode 0 hides "secret" from the walk; the loss lies three levels under "b", so it must be
        // put down to "b".
        fx.chmod("b/f17/g/locked", 0);
        fx.mkdir("unreadable-top");
        fx.chmod("unreadable-top", 0);
    }
    fx.mkdir("c/f3/g/mnt");
    // A failed mount only drops "c" from the expected names instead of failing the test.
    const bool mounted = ::mount("none", fx.path("c/f3/g/mnt").constData(), "tmpfs", 0, "size=1m") == 0;

    UncountedBelow visitor;
    ScanRequest request;
    request.path = fx.root();
    request.geometry.clusterSize = 4096;
    request.walkThreads = threads;
    request.visitor = &visitor;
    const FolderListing listing = ListFolder(request);
    // The mount is detached and permissions restored before any check, since a failed QVERIFY
    // returns at once and would leave them in place.
    if (mounted)
        ::umount2(fx.path("c/f3/g/mnt").constData(), MNT_DETACH);
    if (locks) {
        fx.chmod("b/f17/g/locked", 0755);
        fx.chmod("unreadable-top", 0755);
    }
    QVERIFY(listing.listed);
    // Expected in name order b, c, unreadable-top; "a" and "plain" lose nothing, and an unreadable
    // top-level folder is reported under its own name.
    std::vector<QByteArray> expected;
    if (locks)
        expected.push_back("b");
    if (mounted)
        expected.push_back("c");
    if (locks)
        expected.push_back("unreadable-top");
    // Without a lock or a mount every case would expect an empty list, which proves nothing, so
    // the test is skipped.
    if (expected.empty())
        QSKIP("neither an unreadable folder nor a mount can be made here");
    QCOMPARE(visitor.names(), expected);
}

QTEST_GUILESS_MAIN(ScanComparisonTest)
#include "tst_scancomparison.moc"
