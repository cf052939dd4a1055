/*
 * Drives ReportFromListing with listings built by hand, so row order, shown texts and the summary
 * line can be checked without scanning a disk. Each case fills FolderEntry values through entry,
 * wraps them with listing and reports against a request for /data/. It then reads cells through
 * ShownText with an en_US LocaleFormat. The cases fix three things: size and slice columns sort by
 * the text as shown, with ties kept in name order in either direction; what the (Files) and (Free
 * Space) rows show; and how modification times sort where local time repeats an hour.
 */
#include "format/LocaleFormat.h"
#include "format/ModifiedText.h"
#include "report/FolderReport.h"
#include "support/RowNames.h"

#include "support/TestRows.h"

#include <QTest>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>

namespace {

// Marks both modified time and mode as present, so the Modified and Attributes columns have
// values. The mode gives a directory or a regular file, which decides the d letter; modified
// defaults to 0.
FolderEntry entry(const char* name, bool isFolder, uint64_t actual, uint64_t allocated, int64_t modified = 0)
{
    FolderEntry e;
    e.name = name;
    e.isFolder = isFolder;
    e.sums = {actual, allocated};
    e.hasModified = e.hasMode = true;
    e.modified = modified;
    e.mode = isFolder ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    return e;
}

// Sets listed, as a completed read of the folder would, before taking the entries over.
FolderListing listing(std::vector<FolderEntry> entries)
{
    FolderListing l;
    l.listed = true;
    l.entries = std::move(entries);
    return l;
}

// Only the path is set; the options stay at their defaults, so no summary rows appear unless a
// case asks for them.
ScanRequest request()
{
    ScanRequest r;
    r.path = "/data/";
    return r;
}

} // namespace

class FolderReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizesCompareAsShown_data();
    void sizesCompareAsShown();
    void summaryRows();
    void modifiedFollowsTheLocalClock();
};

void FolderReportTest::sizesCompareAsShown_data()
{
    // Columns after the name run 1 actual, 2 allocated, 4 slice. Sorted by raw bytes, a at 2047
    // would follow b at 1536; as shown text both read 2KB, so the tie falls back to names and a
    // comes first.
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("megabytes");
    QTest::addColumn<QStringList>("expected");
    // 0 and 511 bytes both read 0KB, 1536 and 2047 both 2KB: ties keep name order.
    QTest::newRow("actual in KB") << 1 << false << QStringList{"c", "d", "a", "b", "e"};
    QTest::newRow("allocated in MB: all read 0MB") << 2 << true << QStringList{"a", "b", "c", "d", "e"};
    // Slices of 2KB, 2KB, 0KB, 0KB and 3KB in 5,000 allocated bytes.
    QTest::newRow("slice") << 4 << false << QStringList{"c", "d", "a", "b", "e"};
}

void FolderReportTest::sizesCompareAsShown()
{
    QFETCH(int, column);
    QFETCH(bool, megabytes);
    QFETCH(QStringList, expected);
    const FolderListing l = listing({entry("a", false, 2047, 2047), entry("e", false, 3000, 3000), entry("b", false, 1536, 1536),
                                     entry("d", false, 511, 511), entry("c", false, 0, 0)});
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));
    const DisplayUnit unit = megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes();
    const ScanResult result = ReportFromListing(l, request(), unit, SortState{column, true}, format);
    QCOMPARE(RowNames(result.rows), expected);
    // Descending, the ties stay in name order.
    const ScanResult down = ReportFromListing(l, request(), unit, SortState{column, false}, format);
    // Only the kilobyte rows are checked in detail: in megabytes every entry reads 0MB, so there
    // is nothing to tell apart.
    if (!megabytes) {
        QCOMPARE(ShownText(result.rows[2], ActualSizeColumn), "2KB");
        QCOMPARE(ShownText(result.rows[3], ActualSizeColumn), "2KB");
        QCOMPARE(RowNames(down.rows), (QStringList{"e", "a", "b", "c", "d"}));
        // The five entries total 7094 bytes, which rounds to 7KB; here allocated equals actual for
        // each entry, hence 100%.
        QCOMPARE(result.summaryLine, "5 items in /data/; actual size 7KB; allocated size 7KB; efficiency 100%");
    }
}

void FolderReportTest::summaryRows()
{
    ScanRequest r = request();
    r.options.filesFolder = true;
    r.options.freeSpace = true;
    r.isDriveRoot = true;
    // Ten MiB of free space reads 10,240KB; the free row appears only because the request is for a
    // drive root with the option on.
    r.geometry.freeBytes = 10 * 1048576.0L;
    const FolderListing l = listing({entry("docs", true, 8192, 12288, 1000000000), entry("x", false, 1000, 4096)});
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));
    const ScanResult result = ReportFromListing(l, r, DisplayUnit::kilobytes(), SortState{0, true}, format);
    QCOMPARE(RowNames(result.rows), (QStringList{"(Files)", "(Free Space)", "docs"}));
    const ReportRow& files = result.rows[0];
    const ReportRow& free = result.rows[1];
    QCOMPARE(files.kind, RowKind::files);
    QCOMPARE(free.kind, RowKind::freeSpace);
    // The (Files) row holds x alone: 1000 bytes of 4096 allocated is 24.4%, shown as 24%. Its 4096
    // of the folder's 16384 allocated bytes gives the 25.0% slice.
    QCOMPARE(ShownTexts(files), (QStringList{"1KB", "4KB", "24%", "25.0%", "", "", ""}));
    QCOMPARE(ShownTexts(free), (QStringList{"10,240KB", "10,240KB", "100%", "", "", "", ""}));
    QCOMPARE(ShownText(result.rows[2], SliceColumn), "75.0%");
    QCOMPARE(ShownText(result.rows[2], AttributesColumn), "d");
    // shownAllocated and shownActual hold the number as displayed in the current unit: 12288 bytes
    // become 12 in kilobytes.
    QCOMPARE(result.rows[2].shownAllocated, 12);
    QCOMPARE(free.shownActual, 10240);
    // The free space is in neither total: 9192 actual bytes read 9KB and make 56% of 16384
    // allocated. The item count includes both summary rows.
    QCOMPARE(result.summaryLine, "3 items in /data/; actual size 9KB; allocated size 16KB; efficiency 56%");
}

// Where clocks go back, two times of the repeated hour sort as the local clock
// shows them, as their texts read.
void FolderReportTest::modifiedFollowsTheLocalClock()
{
    // TZ is switched to a zone with a clock change, and tzset makes the C library read it again,
    // so the local times in the texts follow that zone.
    const QByteArray oldZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    ::tzset();
    const time_t firstPass = 1698539400;  // 2023-10-29 02:30 summer time (00:30 UTC)
    const time_t secondPass = 1698541800; // 2023-10-29 02:10 winter time (01:10 UTC)
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));
    const FolderListing l = listing({entry("early", false, 1, 1, firstPass), entry("late", false, 1, 1, secondPass),
                                     entry("old", false, 1, 1, 0)});
    // firstPass is the earlier instant but reads 2:30, while secondPass is later and reads 2:10.
    // Sorted ascending by local clock, old (at 0) comes first, then late before early.
    const ScanResult result = ReportFromListing(l, request(), DisplayUnit::kilobytes(), SortState{ModifiedColumn, true}, format);
    const QStringList names = RowNames(result.rows);
    const QString late = ShownText(result.rows[1], ModifiedColumn);
    const QString early = ShownText(result.rows[2], ModifiedColumn);
    const bool textsReadAlike = *ParseModified(late, format) < *ParseModified(early, format);
    // The zone is restored before any QCOMPARE, because a failing check returns from the slot and
    // would otherwise leave TZ changed for later cases.
    qputenv("TZ", oldZone);
    ::tzset();
    QCOMPARE(names, (QStringList{"old", "late", "early"}));
    QCOMPARE(early, "10/29/2023 2:30:00 AM");
    QCOMPARE(late, "10/29/2023 2:10:00 AM");
    QVERIFY(textsReadAlike);
}

QTEST_GUILESS_MAIN(FolderReportTest)
#include "tst_folderreport.moc"
