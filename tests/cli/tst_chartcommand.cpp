/*
 * Runs the report program as a separate process with chart options and checks the PNG it writes,
 * pixel by pixel, against the layout and colours of the chart code. initTestCase builds a small
 * folder tree once; each test points the program at it and reads the exit code, standard error and
 * the picture. Usage mistakes must exit with code 2 and write nothing, and an unwritable picture
 * path with code 1. nodeText calls ChartNodeText directly.
 */
#include "scan/DriveGeometry.h"
#include "navigation/ChartNodeText.h"
#include "charts/BarChartLayout.h"
#include "charts/DiskSummaryLayout.h"
#include "charts/gui/ChartPainter.h"
#include "support/Fixture.h"
#include "support/ProcessRun.h"

#include <QImage>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>

namespace {

ProcessRun runReport(const QStringList& arguments)
{
    return RunProgram(QStringLiteral(TROVALIX_REPORT_PATH), arguments);
}

} // namespace

class ChartCommandTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void barChart();
    void pieChart();
    void diskChart();
    void usageErrors_data();
    void usageErrors();
    void unwritablePicture();
    void nodeText();

private:
    // Holds the temporary tree for the whole test case; its paths are byte strings, read as local
    // 8-bit text.
    Fixture fixture;
    QString folder;
    // Path of a picture in the out folder that initTestCase creates.
    QString png(const char* name) const { return QString::fromLocal8Bit(fixture.path(QByteArray("out/") + name)); }
};

void ChartCommandTest::initTestCase()
{
    // Three subfolders of 400, 200 and 100 KiB plus a loose 50 KiB file: four items of distinct
    // sizes, so every sort order is known in advance.
    fixture.mkdir("data");
    fixture.mkdir("data/big");
    fixture.file("data/big/a", 400 * 1024);
    fixture.mkdir("data/mid");
    fixture.file("data/mid/b", 200 * 1024);
    fixture.mkdir("data/small");
    fixture.file("data/small/c", 100 * 1024);
    fixture.file("data/loose", 50 * 1024);
    fixture.mkdir("out");
    folder = QString::fromLocal8Bit(fixture.path("data"));
}

void ChartCommandTest::barChart()
{
    const QString file = png("bar.png");
    // A cluster size of 4096 makes allocated sizes independent of the machine's file system: the
    // 51200-byte loose file takes 13 clusters, 52 KB.
    const ProcessRun run = runReport({QStringLiteral("--chart"), QStringLiteral("bar"), QStringLiteral("--size=500x20"),
                               QStringLiteral("--png"), file, QStringLiteral("--cluster-size"),
                               QStringLiteral("4096"), folder});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty()); // the picture instead of the CSV
    QVERIFY(run.err.contains("4 items in "));
    // No warning about standard paths may reach standard error.
    QVERIFY(!run.err.contains("QStandardPaths"));

    const QImage image(file);
    // Four rows: as tall as the bars make the box, the height asked for unused.
    QCOMPARE(image.size(), QSize(500, 15 * 4 + 44));
    // Bars start a third of the way across; the largest bar's fill reaches x 490 and its black
    // outline lies at 491.
    const int left = 500 / 3;
    QCOMPARE(image.pixelColor(left + 1, 31), QColor(178, 36, 121));
    QCOMPARE(image.pixelColor(500 - 10, 43), QColor(178, 36, 121));
    QCOMPARE(image.pixelColor(500 - 9, 43), QColor(Qt::black));
    // Allocated sizes in display order: 404, 204, 104, 52 KB.
    const int right = left + 1 + (500 - left - 10) * 204 / 404;
    // The second row is 15 pixels lower; just inside the edge is the colour ChartItemColor gives
    // for 204 of 404, and the edge itself is outline.
    QCOMPARE(image.pixelColor(right - 1, 15 + 31), ToQColor(ChartItemColor(204, 404)));
    QCOMPARE(image.pixelColor(right, 15 + 31), QColor(Qt::black));
}

void ChartCommandTest::pieChart()
{
    const QString file = png("pie.png");
    const ProcessRun run = runReport({QStringLiteral("--chart"), QStringLiteral("pie"), QStringLiteral("--size"),
                               QStringLiteral("400x300"), QStringLiteral("--png"), file,
                               QStringLiteral("--sort"), QStringLiteral("actual"), QStringLiteral("--ascending"),
                               QStringLiteral("--cluster-size"), QStringLiteral("4096"), folder});
    QCOMPARE(run.exitCode, 0);
    const QImage image(file);
    QCOMPARE(image.size(), QSize(400, 300));
    // Ascending actual sizes 50, 100, 200, 400 KB: slices from 0 to 24, 72, 168
    // and 360 degrees around the centre (200, 150), radius 93.
    auto at = [](double degrees) {
        // Degrees clockwise from twelve o'clock at half the radius, 46 of 93: x grows with the
        // sine, and y shrinks with the cosine because screen y points down.
        const double a = degrees * std::numbers::pi / 180;
        return QPoint(200 + static_cast<int>(std::lround(46 * std::sin(a))),
                      150 - static_cast<int>(std::lround(46 * std::cos(a))));
    };
    // Of 750 KB, 50 KB is 24 degrees; each sample lies inside its slice: 12 in 0 to 24, 48 in 24
    // to 72, 120 in 72 to 168, 300 in 168 to 360.
    QCOMPARE(image.pixelColor(at(12)), ToQColor(ChartItemColor(50, 400)));
    QCOMPARE(image.pixelColor(at(48)), ToQColor(ChartItemColor(100, 400)));
    QCOMPARE(image.pixelColor(at(120)), ToQColor(ChartItemColor(200, 400)));
    // The largest slice has the same colour as the largest bar.
    QCOMPARE(image.pixelColor(at(300)), QColor(178, 36, 121));
}

void ChartCommandTest::diskChart()
{
    const QString file = png("disk.png");
    // No size is given: the disk chart is always 150 by 150, and asking for one is a usage error.
    const ProcessRun run = runReport({QStringLiteral("--chart"), QStringLiteral("disk"), QStringLiteral("--png"), file, folder});
    QCOMPARE(run.exitCode, 0);
    const QImage image(file);
    QCOMPARE(image.size(), QSize(150, 150));
    // The corners and the top middle share one background colour, so nothing is drawn there.
    const QColor face = image.pixelColor(0, 0);
    QCOMPARE(image.pixelColor(149, 149), face);
    QCOMPARE(image.pixelColor(75, 4), face);

    // The middle of each wedge wider than a few degrees has the wedge's colour.
    DriveGeometry g;
    // The expected wedges come from the same layout code, fed the fixture disk's own geometry, so
    // no disk sizes are written into the test.
    QVERIFY(QueryDriveGeometry(fixture.root(), g));
    const DiskSummaryChart chart = LayoutDiskSummary(150, 150, g, 1024);
    for (const PieSegment& s : chart.segments) {
        // Narrow wedges are skipped, as a sample 40 pixels out could land on an outline or a
        // neighbour.
        if (s.endAngle - s.startAngle < 6)
            continue;
        const double a = (s.startAngle + s.endAngle) / 2 * std::numbers::pi / 180;
        // Radius 40 from the centre (75, 75), truncated rather than rounded; clBlue wedges must
        // show Qt blue and all others magenta.
        const QPoint p(75 + static_cast<int>(40 * std::sin(a)), 75 - static_cast<int>(40 * std::cos(a)));
        QCOMPARE(image.pixelColor(p), s.colour == clBlue ? QColor(Qt::blue) : QColor(Qt::magenta));
    }
}

// Where the usage errors would write, were they not refused.
static const QTemporaryDir& usageScratch()
{
    // A function-local static: made on first use, shared by the data rows and the test rows, and
    // kept until the program ends.
    static const QTemporaryDir scratch;
    return scratch;
}

void ChartCommandTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Every row that names a picture points it into the scratch folder, whose emptiness afterwards
    // shows nothing was written.
    const QString p = usageScratch().filePath(QStringLiteral("never-written.png"));
    QTest::newRow("no picture file") << QStringList{"--chart", "bar"} << "--chart needs --png FILE";
    QTest::newRow("picture without chart") << QStringList{"--png", p} << "--png and --size need --chart";
    QTest::newRow("unknown chart") << QStringList{"--chart", "radar", "--png", p} << "unknown chart 'radar'";
    QTest::newRow("size zero") << QStringList{"--chart", "pie", "--size", "0x300", "--png", p} << "bad chart size '0x300'";
    QTest::newRow("size text") << QStringList{"--chart", "pie", "--size", "big", "--png", p} << "bad chart size 'big'";
    // Messages are matched as substrings, so this row checks only their common start.
    QTest::newRow("size too large") << QStringList{"--chart", "bar", "--size", "10001x5", "--png", p}
                                    << "bad chart size";
    QTest::newRow("disk with size") << QStringList{"--chart", "disk", "--size", "200x200", "--png", p}
                                    << "always 150x150";
    // The CSV path also lies in the scratch folder, so a written CSV would fail the emptiness
    // check too.
    QTest::newRow("chart and csv") << QStringList{"--chart", "bar", "--png", p, "-o", usageScratch().filePath(QStringLiteral("x.csv"))}
                                   << "leave out --output";
}

void ChartCommandTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // The fixture's data folder becomes the last argument of every row.
    const ProcessRun run = runReport(arguments << folder);
    QCOMPARE(run.exitCode, 2);
    // On failure the program's standard error is printed with the message.
    QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    // Validity is checked first, since emptiness proves nothing about a folder that was never
    // made.
    QVERIFY(usageScratch().isValid());
    QVERIFY(QDir(usageScratch().path()).isEmpty());
}

void ChartCommandTest::unwritablePicture()
{
    // The parent folder is never created, so the write must fail both for a chart with a size and
    // for the fixed-size disk chart.
    const QString file = QString::fromLocal8Bit(fixture.path("no-such-folder/bar.png"));
    for (const char* kind : {"bar", "disk"}) {
        const ProcessRun run = runReport({QStringLiteral("--chart"), QString::fromLatin1(kind), QStringLiteral("--png"), file, folder});
        QCOMPARE(run.exitCode, 1);
        // Exit code 1 rather than 2: the arguments are valid and only the write fails, with the
        // system's error text in the message.
        QVERIFY2(run.err.contains("cannot write '") && run.err.contains("No such file or directory"), run.err.constData());
    }
}

void ChartCommandTest::nodeText()
{
    // Two drives: the root as a fixed drive and a mount of a remote share.
    const QVector<DriveEntry> drives{{"/", QStringLiteral("/ [root]"), FixedDrive},
                                     {"/mnt/music/", QStringLiteral("/mnt/music //server/music"), RemoteDrive}};
    // A folder that is not a root is named by its last component, without the slash.
    QCOMPARE(ChartNodeText("/home/user/Documents/", false, drives), QStringLiteral("Documents"));
    // The path's bytes are UTF-8; the name comes back decoded.
    QCOMPARE(ChartNodeText("/srv/caf\xc3\xa9/", false, drives), QStringLiteral("caf\u00e9"));
    // A file system's root is named as its drive node.
    QCOMPARE(ChartNodeText("/", true, drives), QStringLiteral("/ [root]"));
    QCOMPARE(ChartNodeText("/mnt/music/", true, drives), QStringLiteral("/mnt/music //server/music"));
    // A root that the tree does not list (such as /proc): its path.
    QCOMPARE(ChartNodeText("/proc/", true, drives), QStringLiteral("/proc"));
}

// Runs the tests under a QCoreApplication; the charts themselves are drawn by the child process.
QTEST_GUILESS_MAIN(ChartCommandTest)
#include "tst_chartcommand.moc"
