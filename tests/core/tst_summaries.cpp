/*
 * Checks the figures and texts behind a summary page: parsing memory and system figures from
 * /proc-style text and from the running machine, turning memory and drive geometry into sizes
 * formatted for a locale, describing where an imported scan came from, and placing caption and
 * value columns and stacked groups in pixels. Parsing and formatting are tested apart. Each parse
 * function takes raw bytes, and each text function takes figures, a DisplayUnit and a
 * LocaleFormat. Each slot builds its own inputs and shares no state with the others, and each
 * _data slot feeds its namesake row by row.
 */
#include "format/LocaleFormat.h"
#include "format/ModifiedText.h"
#include "format/NumberFormat.h"
#include "navigation/DriveList.h"
#include "navigation/DriveSummary.h"
#include "navigation/MemoryStatus.h"
#include "navigation/SummaryLayout.h"
#include "navigation/SystemInfo.h"

#include <QTest>

class SummariesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void memoryFigures();
    void memoryTexts_data();
    void memoryTexts();
    void systemFigures_data();
    void systemFigures();
    void driveSummary();
    void importSummary();
    void summaryColumns_data();
    void summaryColumns();
    void summaryGroupsStack();
};

void SummariesTest::memoryFigures()
{
    const QByteArray meminfo = "MemTotal:       32768 kB\nMemFree:         1000 kB\nMemAvailable:   16384 kB\n"
                               "Buffers:          100 kB\nSwapTotal:       2048 kB\nSwapFree:        1024 kB\n";
    const QByteArray status = "Name:\tx\nVmPeak:\t  9000 kB\nVmSize:\t    4096 kB\n";
    // The third argument becomes totalVirtual as is, here 1 GiB. Every kB figure is multiplied by
    // 1024, so MemTotal 32768 kB gives 33554432 bytes and SwapFree 1024 kB gives 1048576.
    MemoryFigures f = ParseMemoryFigures(meminfo, status, 1048576.0 * 1024);
    QCOMPARE(f.totalPhysical, 33554432.0);
    QCOMPARE(f.availablePhysical, 16777216.0);
    QCOMPARE(f.totalPaging, 2097152.0);
    QCOMPARE(f.availablePaging, 1048576.0);
    QCOMPARE(f.totalVirtual, 1073741824.0);
    // availableVirtual is the limit less the process's VmSize, 1073741824 - 4096 * 1024. VmPeak is
    // not the figure used.
    QCOMPARE(f.availableVirtual, 1073741824.0 - 4194304.0);

    // An old kernel without MemAvailable; a limit below the process's size; nothing at all.
    f = ParseMemoryFigures("MemTotal: 100 kB\nMemFree: 10 kB\nBuffers: 5 kB\nCached: 20 kB\n", status, 1024);
    // Without MemAvailable, the available figure is MemFree + Buffers + Cached: 10 + 5 + 20 = 35
    // kB.
    QCOMPARE(f.availablePhysical, 35.0 * 1024);
    // The 1024-byte limit is below the VmSize of 4096 kB, and the result stops at zero instead of
    // going negative.
    QCOMPARE(f.availableVirtual, 0.0);
    // Empty text and a zero limit yield zero figures instead of failing.
    f = ParseMemoryFigures(QByteArray(), QByteArray(), 0);
    QCOMPARE(f.totalPhysical, 0.0);
    QCOMPARE(f.availableVirtual, 0.0);

    // This machine: physical memory exists, and nothing exceeds its total.
    f = ReadMemoryFigures();
    // This reads the live machine, so only bounds are checked, never exact values.
    QVERIFY(f.totalPhysical > 0);
    QVERIFY(f.availablePhysical <= f.totalPhysical);
    QVERIFY(f.availableVirtual <= f.totalVirtual);
}

// Thousands separators follow the locale (comma for en_US, dot for de_DE), and the unit follows
// the number with no space. The figures are 32 MiB of physical memory and 2 GiB of virtual memory.
void SummariesTest::memoryTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("megabytes");
    QTest::addColumn<QString>("physical");
    QTest::addColumn<QString>("virtualTotal");
    QTest::newRow("en KB") << "en_US" << false << "32,768KB" << "2,097,152KB";
    QTest::newRow("en MB") << "en_US" << true << "32MB" << "2,048MB";
    QTest::newRow("de KB") << "de_DE" << false << "32.768KB" << "2.097.152KB";
}

void SummariesTest::memoryTexts()
{
    QFETCH(QString, locale);
    QFETCH(bool, megabytes);
    QFETCH(QString, physical);
    QFETCH(QString, virtualTotal);
    MemoryFigures f;
    f.totalPhysical = 33554432;
    f.totalVirtual = 2147483648.0;
    f.availableVirtual = 1536; // 1.5 KB: whole numbers, rounded
    // Of the six texts, the checks show total physical at index 0, total virtual at 4 and
    // available virtual at 5. Index 2 comes from a figure this test leaves unset and still prints
    // as 0 with the unit.
    const std::array<QString, 6> texts = MemorySummaryTexts(
        f, megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes(), LocaleFormat(QLocale(locale)));
    QCOMPARE(texts[0], physical);
    QCOMPARE(texts[2], megabytes ? QStringLiteral("0MB") : QStringLiteral("0KB"));
    QCOMPARE(texts[4], virtualTotal);
    // 1536 bytes is 1.5 KB, which prints as 2KB, but only about 0.0015 MB, which prints as 0MB.
    QCOMPARE(texts[5], megabytes ? QStringLiteral("0MB") : QStringLiteral("2KB"));
}

void SummariesTest::systemFigures_data()
{
    // Each row gives the kernel release, the machine name and the cpuinfo text, and then the
    // expected platform, version, processor type and processor level.
    QTest::addColumn<QByteArray>("release");
    QTest::addColumn<QByteArray>("machine");
    QTest::addColumn<QByteArray>("cpuinfo");
    QTest::addColumn<QStringList>("expected");
    // The version keeps only major.minor of the release, so 6.1.0-18-amd64 gives 6.1. The type is
    // the vendor_id, and the level is the model name line.
    QTest::newRow("x86") << QByteArray("6.1.0-18-amd64") << QByteArray("x86_64")
                         << QByteArray("processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) "
                                       "i5-8250U CPU @ 1.60GHz\nprocessor\t: 1\nvendor_id\t: GenuineIntel\n")
                         << QStringList{"Linux", "6.1", "GenuineIntel", "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz"};
    // With no vendor_id, the machine name becomes the type and a Model line gives the level. The
    // blank line in cpuinfo does not stop the search.
    QTest::newRow("arm without vendor") << QByteArray("5.15.92-v8+") << QByteArray("aarch64")
                                        << QByteArray("processor\t: 0\nBogoMIPS\t: 108.00\n\nModel\t\t: Raspberry "
                                                      "Pi 4 Model B Rev 1.4\n")
                                        << QStringList{"Linux", "5.15", "aarch64", "Raspberry Pi 4 Model B Rev 1.4"};
    // A release with no dotted number yields an empty version, and empty machine and cpuinfo yield
    // an empty type and level. The platform is passed through as given.
    QTest::newRow("nothing known") << QByteArray("unknown") << QByteArray("") << QByteArray()
                                   << QStringList{"Linux", "", "", ""};
    // A release of only major.minor is kept whole. Key and value split on a colon padded with
    // spaces instead of a tab. The model name is cut to its first 50 characters, trailing space
    // included.
    QTest::newRow("long name cut at 50")
        << QByteArray("10.20") << QByteArray("x86_64")
        << QByteArray("vendor_id : AuthenticAMD\nmodel name : AMD Ryzen Threadripper PRO 5995WX 64-Cores with a "
                      "very long name indeed\n")
        << QStringList{"Linux", "10.20", "AuthenticAMD", "AMD Ryzen Threadripper PRO 5995WX 64-Cores with a "};
}

void SummariesTest::systemFigures()
{
    QFETCH(QByteArray, release);
    QFETCH(QByteArray, machine);
    QFETCH(QByteArray, cpuinfo);
    QFETCH(QStringList, expected);
    const SystemFigures f = ParseSystemFigures("Linux", release, machine, cpuinfo);
    QCOMPARE((QStringList{f.osPlatform, f.osVersion, f.processorType, f.processorLevel}), expected);
    // Every row, not only the long one, must keep the level within 50 characters.
    QVERIFY(f.processorLevel.size() <= 50);

    // This reads the running system, so it expects a Linux kernel with a dotted version.
    const SystemFigures here = ReadSystemFigures();
    QCOMPARE(here.osPlatform, QStringLiteral("Linux"));
    QVERIFY(here.osVersion.contains(QLatin1Char('.')));
}

void SummariesTest::driveSummary()
{
    DriveGeometry g;
    g.clusterSize = 4096;
    g.totalBytes = 1073741824.0L;
    g.freeBytes = 268435456.0L;
    g.availableBytes = 201326592.0L; // root's reserve is free but not available
    const LocaleFormat en(QLocale(QStringLiteral("en_US")));
    // Used is total less freeBytes: 1073741824 - 268435456 = 805306368 bytes, or 786,432KB. The
    // free text comes from availableBytes (201326592 bytes, or 196,608KB), so the reserve shows as
    // neither used nor free.
    DriveSummaryTexts t = MakeDriveSummary(QStringLiteral("/mnt/usb/"), true, RemovableDrive, g,
                                           DisplayUnit::kilobytes(), en);
    QCOMPARE(t.path, QStringLiteral("/mnt/usb/"));
    QCOMPARE(t.type, QStringLiteral("Removable drive"));
    // The cluster size is always given in bytes with the locale's separator, whatever the display
    // unit.
    QCOMPARE(t.clusterSize, QStringLiteral("4,096 bytes"));
    QCOMPARE(t.total, QStringLiteral("1,048,576KB"));
    QCOMPARE(t.used, QStringLiteral("786,432KB"));
    QCOMPARE(t.free, QStringLiteral("196,608KB"));

    t = MakeDriveSummary(QStringLiteral("/"), true, FixedDrive, g, DisplayUnit::megabytes(),
                         LocaleFormat(QLocale(QStringLiteral("de_DE"))));
    QCOMPARE(t.clusterSize, QStringLiteral("4.096 bytes"));
    QCOMPARE(t.total, QStringLiteral("1.024MB"));
    QCOMPARE(t.used, QStringLiteral("768MB"));

    // The false second argument marks the drive unavailable. The type then reads Unavailable
    // whatever the drive type, the path is kept, and every size text is empty.
    t = MakeDriveSummary(QStringLiteral("/media/cd/"), false, CdRomDrive, g, DisplayUnit::kilobytes(), en);
    QCOMPARE(t.path, QStringLiteral("/media/cd/"));
    QCOMPARE(t.type, QStringLiteral("Unavailable"));
    QVERIFY(t.clusterSize.isEmpty() && t.total.isEmpty() && t.used.isEmpty() && t.free.isEmpty());
}

void SummariesTest::importSummary()
{
    const LocaleFormat en(QLocale(QStringLiteral("en_US")));
    ImportFacts facts;
    facts.file = QStringLiteral("/home/me/scan.json.gz");
    facts.program = "ncdu";
    facts.version = "1.19";
    facts.timestamp = 1700000000;
    facts.topPath = "/srv/data/";
    facts.clusterSize = 4096;
    facts.clusterAssumed = true;
    // The writer joins program and version with a space, and written is the FormatModified text of
    // the timestamp. An assumed cluster size gets the suffix (assumed).
    ImportSummaryTexts t = MakeImportSummary(facts, en);
    QCOMPARE(t.file, QStringLiteral("/home/me/scan.json.gz"));
    QCOMPARE(t.writer, QStringLiteral("ncdu 1.19"));
    QCOMPARE(t.written, FormatModified(1700000000, en));
    QVERIFY(!t.written.isEmpty());
    QCOMPARE(t.topPath, QStringLiteral("/srv/data/"));
    QCOMPARE(t.clusterSize, QStringLiteral("4,096 bytes (assumed)"));

    // Our own export says its cluster size; one that says little says so.
    facts.program = "trovalix-report";
    facts.version.clear();
    facts.clusterAssumed = false;
    facts.clusterSize = 512;
    // An empty version leaves the program name alone, with no trailing space.
    t = MakeImportSummary(facts, en);
    QCOMPARE(t.writer, QStringLiteral("trovalix-report"));
    QCOMPARE(t.clusterSize, QStringLiteral("512 bytes"));
    facts.program.clear();
    facts.timestamp.reset();
    // With no program the writer reads Unknown, and a reset timestamp leaves the written text
    // empty instead of formatting zero.
    t = MakeImportSummary(facts, en);
    QCOMPARE(t.writer, QStringLiteral("Unknown"));
    QVERIFY(t.written.isEmpty());
}

void SummariesTest::summaryColumns_data()
{
    // The rows show each column placed at the larger of its wanted x and the end of the column
    // before it, plus a gap of 4 after a caption or 8 after a value. A first caption 85 wide puts
    // value1 at 24 + 85 + 4 = 113 and caption2 at 113 + 90 + 8 = 211.
    QTest::addColumn<QList<int>>("widest");
    QTest::addColumn<QList<int>>("placed");
    // Wanted: caption 24, value 104, caption 208, value 304.
    QTest::newRow("everything fits") << QList<int>{70, 90, 80, 50} << QList<int>{24, 104, 208, 304};
    QTest::newRow("wide first caption") << QList<int>{85, 90, 80, 50} << QList<int>{24, 113, 211, 304};
    // A wider first value pushes both later columns: 104 + 120 + 8 = 232, then 232 + 80 + 4 = 316.
    QTest::newRow("wide first value") << QList<int>{70, 120, 80, 50} << QList<int>{24, 104, 232, 316};
    QTest::newRow("wide second caption") << QList<int>{70, 90, 100, 50} << QList<int>{24, 104, 208, 312};
}

void SummariesTest::summaryColumns()
{
    QFETCH(QList<int>, widest);
    QFETCH(QList<int>, placed);
    // The first list is the wanted x of each column, and the second is its widest content.
    const SummaryColumns at =
        PlaceSummaryColumns({24, 104, 208, 304}, {widest[0], widest[1], widest[2], widest[3]});
    QCOMPARE((QList<int>{at.caption1, at.value1, at.caption2, at.value2}), placed);
}

void SummariesTest::summaryGroupsStack()
{
    // The page's groups: disk 161, system 64, memory 88 pixels, 8 between.
    SummaryStackTops tops = StackSummaryGroups();
    // Each group starts 8 below the one above (161 + 8 = 169, then 169 + 64 + 8 = 241). The height
    // ends at the last group's bottom, 241 + 88 = 329, with no gap after it.
    QCOMPARE((QList<int>{tops.disk, tops.system, tops.memory, tops.height}), (QList<int>{0, 169, 241, 329}));
    // Taller groups push the ones below down; no two overlap.
    tops = StackSummaryGroups({200, 80, 100, 4});
    // The list gives the three heights and then the gap: 200 + 4 = 204, 204 + 80 + 4 = 288, and
    // 288 + 100 = 388.
    QCOMPARE((QList<int>{tops.disk, tops.system, tops.memory, tops.height}), (QList<int>{0, 204, 288, 388}));
}

QTEST_GUILESS_MAIN(SummariesTest)
#include "tst_summaries.moc"
