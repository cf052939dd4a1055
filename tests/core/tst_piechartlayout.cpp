/*
 * Checks the geometry of two charts. LayoutPieChart turns report rows, a column and a drive name
 * into a square, a title and wedges with colours and outside labels. It gives a message instead
 * when the box is too small or no drive is chosen. LayoutPieSegment alone decides whether a wedge
 * is drawn and whether it gets labels. ToQtPieAngles turns degrees measured clockwise from the top
 * into Qt's sixteenths of a degree, counter-clockwise from three o'clock. LayoutDiskSummary builds
 * the used and available circle from a DriveGeometry rounded to whole units. Text sizes come from
 * FixedChartMetrics, so every expected pixel is exact.
 */
#include "charts/DiskSummaryLayout.h"
#include "charts/PieChartLayout.h"
#include "support/ChartTestRows.h"

#include <QTest>

class PieChartLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void designSize();
    void oneRowFullCircle();
    void segmentThresholds_data();
    void segmentThresholds();
    void narrowSliceKeepsItsPlace();
    void tooSmall_data();
    void tooSmall();
    void noDriveNoRowsZeroTotal();
    void firstTenRows();
    void qtAngles_data();
    void qtAngles();
    void qtAnglesMeet();
    void diskSummary_data();
    void diskSummary();
    void diskSummaryRounding();

private:
    // The expected positions below follow text widths of 6 per character and a height of 11. For
    // example "docs" is 24 wide, "100KB" 30, and "Window is too small!" 120.
    const ChartTextMetrics metrics = FixedChartMetrics();
};

void PieChartLayoutTest::designSize()
{
    // A quarter and three quarters: the first slice runs from 0 to 90 degrees.
    const ReportRows rows{ChartRow(QStringLiteral("docs"), QStringLiteral("1KB"), QStringLiteral("100KB")),
                          ChartRow(QStringLiteral("bin"), QStringLiteral("3KB"), QStringLiteral("300KB"))};
    // In the 367 by 326 box the circle has radius 102 and centre (183, 163). The values 100 and
    // 300 of 400 in the chosen column give 90 and 270 degrees.
    const PieChart chart = LayoutPieChart({rows, AllocatedSizeColumn, QStringLiteral("Windows")}, 367, 326, metrics);

    QCOMPARE(chart.boxHeight, 326);
    QVERIFY(!chart.message);
    // The square has edges at left 81, top 61, right 285 and bottom 265.
    QCOMPARE(chart.square, (PieSquare{81, 61, 285, 265}));
    // Angle 0 is the top of the circle and 90 is its right-hand point, so angles run clockwise.
    QCOMPARE(PiePoint(*chart.square, 0), QPoint(183, 61));
    QCOMPARE(PiePoint(*chart.square, 90), QPoint(285, 163));
    QCOMPARE(chart.title->text, QStringLiteral("Allocated size of Windows"));
    // The title is 25 characters, 150 wide, centred on x 183 and 4 below the top.
    QCOMPARE(chart.title->topLeft, QPoint(183 - 150 / 2, 4));
    // The maximum is the largest of the values, 300. It sets the colour scale, and the slice at
    // the maximum gets the colour checked for the second segment.
    QCOMPARE(chart.maximum, 300);
    QCOMPARE(chart.segments.size(), 2);

    const PieSegment& first = chart.segments.at(0);
    QCOMPARE(first.startAngle, 0.0);
    QCOMPARE(first.endAngle, 90.0);
    QCOMPARE(first.colour, ChartItemColor(100, 300));
    // Labels hang at 1.1 times the radius, 112.2. At 45 degrees that gives 183 + 79.3 ≈ 262 and
    // 163 - 79.3 ≈ 84.
    QCOMPARE(PiePoint(first.square, 45, 1.1), QPoint(262, 84));
    // Right half: the name's bottom left corner at the anchor, the value text 5 further right.
    QCOMPARE(first.name->text, QStringLiteral("docs"));
    QCOMPARE(first.name->topLeft, QPoint(262, 84 - 11));
    QCOMPARE(first.name->clip, QRect(262, 73, 24, 11));
    QCOMPARE(first.valueText->text, QStringLiteral("100KB"));
    QCOMPARE(first.valueText->topLeft, QPoint(267, 84));
    QCOMPARE(first.valueText->clip, QRect(267, 84, 30, 11));

    const PieSegment& second = chart.segments.at(1);
    QCOMPARE(second.startAngle, 90.0);
    QCOMPARE(second.endAngle, 360.0);
    // ChartItemColor for a value at the maximum; firstTenRows gets the same colour for slices that
    // all equal the maximum.
    QCOMPARE(second.colour, ColorFromRgb(178, 36, 121));
    // Middle angle 225: the left half, texts ending at the anchor.
    const QPoint anchor = PiePoint(second.square, 225, 1.1);
    // At 225 degrees: 183 - 79.3 ≈ 104 and 163 + 79.3 ≈ 242.
    QCOMPARE(anchor, QPoint(104, 242));
    QCOMPARE(second.name->topLeft, QPoint(104 - 18, 242 - 11));
    // "bin" is 18 wide and "300KB" is 30 wide, so the value text's right edge sits 5 short of the
    // anchor.
    QCOMPARE(second.valueText->topLeft, QPoint(104 - 5 - 30, 242));
}

void PieChartLayoutTest::oneRowFullCircle()
{
    const ReportRows rows{ChartRow(QStringLiteral("all"), QStringLiteral("7KB"))};
    const PieChart chart = LayoutPieChart({rows, NameColumn, QStringLiteral("x")}, 367, 326, metrics);
    QCOMPARE(chart.segments.size(), 1);
    const PieSegment& whole = chart.segments.first();
    QCOMPARE(whole.startAngle, 0.0);
    QCOMPARE(whole.endAngle, 360.0);
    // A full circle is a span of -5760 sixteenths, negative because Qt counts counter-clockwise.
    QCOMPARE(ToQtPieAngles(whole.startAngle, whole.endAngle).span, -360 * 16);
    // Middle angle 180, straight below the circle: 1.1 * 102 below the centre.
    QCOMPARE(whole.name->topLeft, QPoint(183 - 18, 275 - 11));
    // At exactly 180 degrees the texts end at the anchor, as in the left half; "all" and "7KB" are
    // each 18 wide.
    QCOMPARE(whole.valueText->topLeft, QPoint(183 - 5 - 18, 275));
}

void PieChartLayoutTest::segmentThresholds_data()
{
    QTest::addColumn<double>("a2");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<bool>("labelled");
    // The wedge starts at 10, so a2 - 10 is its width. A wedge is drawn from exactly 1 degree, and
    // labelled only when wider than 15 degrees.
    QTest::newRow("just under 1 degree") << 10.9999 << false << false;
    QTest::newRow("1 degree") << 11.0 << true << false;
    QTest::newRow("15 degrees") << 25.0 << true << false;
    QTest::newRow("just over 15 degrees") << 25.0001 << true << true;
}

void PieChartLayoutTest::segmentThresholds()
{
    QFETCH(double, a2);
    QFETCH(bool, drawn);
    QFETCH(bool, labelled);
    // This is the square from designSize, used so the wedge is placed exactly as in a real chart.
    const PieSquare square{81, 61, 285, 265};
    const std::optional<PieSegment> segment =
        LayoutPieSegment(square, 10.0, a2, clBlue, QStringLiteral("n"), QStringLiteral("v"), metrics);
    QCOMPARE(segment.has_value(), drawn);
    if (segment) {
        QCOMPARE(segment->name.has_value(), labelled);
        QCOMPARE(segment->valueText.has_value(), labelled);
    }
    // Empty texts never make labels.
    const std::optional<PieSegment> unnamed = LayoutPieSegment(square, 10.0, a2, clBlue, {}, {}, metrics);
    QVERIFY(!unnamed || (!unnamed->name && !unnamed->valueText));
}

void PieChartLayoutTest::narrowSliceKeepsItsPlace()
{
    // 1 of 361 is under a degree: no wedge, but the next slice starts after it.
    const ReportRows rows{ChartRow(QStringLiteral("tiny"), QStringLiteral("1KB")),
                          ChartRow(QStringLiteral("rest"), QStringLiteral("360KB"))};
    const PieChart chart = LayoutPieChart({rows, ActualSizeColumn, QString()}, 367, 326, metrics);
    QCOMPARE(chart.segments.size(), 1);
    QCOMPARE(chart.segments.first().name->text, QStringLiteral("rest"));
    // 360 / 361 ≈ 0.997 degrees is not drawn, but the angle is still used up, so "rest" does not
    // close the gap.
    QCOMPARE(chart.segments.first().startAngle, 360.0 / 361.0);
    QCOMPARE(chart.segments.first().endAngle, 360.0);

    // Exactly 1 of 360 is a degree wide and drawn.
    const ReportRows even{ChartRow(QStringLiteral("tiny"), QStringLiteral("1KB")),
                          ChartRow(QStringLiteral("rest"), QStringLiteral("359KB"))};
    // With a total of 360 the first slice is exactly 1 degree, which is drawn.
    QCOMPARE(LayoutPieChart({even, ActualSizeColumn, QString()}, 367, 326, metrics).segments.size(), 2);
}

void PieChartLayoutTest::tooSmall_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("tooSmall");
    // A height of 170 and a width of 150 are the smallest boxes that get a chart; one less gives
    // the message.
    QTest::newRow("height 169") << 1000 << 169 << true;
    QTest::newRow("height 170") << 1000 << 170 << false;
    QTest::newRow("width 149") << 149 << 500 << true;
    QTest::newRow("width 150") << 150 << 500 << false;
    QTest::newRow("height below the title") << 400 << 10 << true;
}

void PieChartLayoutTest::tooSmall()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, tooSmall);
    const ReportRows rows = ChartRows(3, [](int i) { return i + 1; });
    const PieChart chart = LayoutPieChart({rows, ActualSizeColumn, QStringLiteral("x")}, width, height, metrics);
    QCOMPARE(chart.boxHeight, height);
    if (tooSmall) {
        QCOMPARE(chart.message->text, QStringLiteral("Window is too small!"));
        QCOMPARE(chart.message->topLeft, QPoint(width / 2 - 120 / 2, 4));
        QVERIFY(!chart.title);
        QVERIFY(!chart.square);
        QVERIFY(chart.segments.isEmpty());
    } else {
        QVERIFY(!chart.message);
        // Both smallest boxes that pass give a square 100 wide.
        QCOMPARE(chart.square->right - chart.square->left, 100);
        QCOMPARE(chart.segments.size(), 3);
    }
}

void PieChartLayoutTest::noDriveNoRowsZeroTotal()
{
    const ReportRows rows = ChartRows(3, [](int i) { return i + 1; });
    // The false fourth field means no drive is chosen. The message is 168 wide and centred, and no
    // title or wedges appear.
    const PieChart noDrive = LayoutPieChart({rows, ActualSizeColumn, QStringLiteral("x"), false}, 367, 326, metrics);
    QCOMPARE(noDrive.boxHeight, 326);
    QCOMPARE(noDrive.message->text, QStringLiteral("Select an available drive..."));
    QCOMPARE(noDrive.message->topLeft, QPoint(367 / 2 - 168 / 2, 4));
    QVERIFY(!noDrive.title);
    QVERIFY(noDrive.segments.isEmpty());

    const ReportRows none;
    // No rows give neither a title nor a message.
    const PieChart empty = LayoutPieChart({none, ActualSizeColumn, QStringLiteral("x")}, 367, 326, metrics);
    QVERIFY(!empty.title);
    QVERIFY(!empty.message);
    QVERIFY(empty.segments.isEmpty());

    const ReportRows zeros = ChartRows(4, [](int) { return 0; });
    // Rows that sum to 0 keep the title but have no wedges.
    const PieChart zero = LayoutPieChart({zeros, ActualSizeColumn, QStringLiteral("x")}, 367, 326, metrics);
    QVERIFY(zero.title);
    QVERIFY(zero.segments.isEmpty());
}

void PieChartLayoutTest::firstTenRows()
{
    // 11 rows: the first ten in list order share the circle; the eleventh is left out.
    ReportRows rows = ChartRows(11, [](int i) { return i < 10 ? 36 : 1000; });
    const PieChart chart = LayoutPieChart({rows, ActualSizeColumn, QString()}, 367, 326, metrics);
    // Only the first ten rows count: ten times 36 gives a total of 360, and the eleventh row's
    // 1000 reaches neither the total nor the maximum.
    QCOMPARE(chart.total, 360.0L);
    QCOMPARE(chart.maximum, 36);
    QCOMPARE(chart.segments.size(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(chart.segments.at(i).startAngle, 36.0 * i);
        QCOMPARE(chart.segments.at(i).endAngle, 36.0 * (i + 1));
        QCOMPARE(chart.segments.at(i).colour, ColorFromRgb(178, 36, 121));
    }
}

void PieChartLayoutTest::qtAngles_data()
{
    QTest::addColumn<double>("a1");
    QTest::addColumn<double>("a2");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("span");
    // Clockwise from 12 o'clock in degrees to counter-clockwise from 3 o'clock in 1/16 degree.
    QTest::newRow("top right quarter") << 0.0 << 90.0 << 90 * 16 << -90 * 16;
    QTest::newRow("bottom right quarter") << 90.0 << 180.0 << 0 << -90 * 16;
    QTest::newRow("left half") << 180.0 << 360.0 << -90 * 16 << -180 * 16;
    QTest::newRow("full circle") << 0.0 << 360.0 << 90 * 16 << -360 * 16;
    QTest::newRow("one degree") << 45.0 << 46.0 << 45 * 16 << -16;
    // (90 - 10.03) × 16 = 1279.52 rounds to 1280, and (20.5 - 10.03) × 16 = 167.52 rounds to a
    // span of -168.
    QTest::newRow("fractions") << 10.03 << 20.5 << 1280 << -168;
}

void PieChartLayoutTest::qtAngles()
{
    QFETCH(double, a1);
    QFETCH(double, a2);
    QFETCH(int, start);
    QFETCH(int, span);
    QCOMPARE(ToQtPieAngles(a1, a2), (QtPieAngles{start, span}));
}

void PieChartLayoutTest::qtAnglesMeet()
{
    // Neighbouring wedges share their boundary exactly, and the last closes the circle.
    const double bounds[] = {0.0, 360.0 / 7, 2 * 360.0 / 7, 100.0 / 3, 200.3, 359.99, 360.0};
    // Each wedge must start where the previous one ended (start plus span), so rounding never
    // leaves a gap or an overlap.
    int end = ToQtPieAngles(bounds[0], bounds[1]).start;
    for (size_t i = 0; i + 1 < std::size(bounds); ++i) {
        const QtPieAngles angles = ToQtPieAngles(bounds[i], bounds[i + 1]);
        QCOMPARE(angles.start, end);
        end = angles.start + angles.span;
    }
    // The last wedge ends at 360 degrees, which is (90 - 360) × 16 = -4320 sixteenths.
    QCOMPARE(end, 90 * 16 - 360 * 16);
}

void PieChartLayoutTest::diskSummary_data()
{
    QTest::addColumn<double>("totalKB");
    QTest::addColumn<double>("freeKB");
    QTest::addColumn<QVector<double>>("bounds"); // start, end of each wedge drawn
    QTest::addColumn<QVector<uint>>("colours");
    // A quarter of 1000 KB available leaves a used wedge from 0 to 270 in blue and an available
    // wedge from 270 to 360 in fuchsia.
    QTest::newRow("a quarter free") << 1000.0 << 250.0 << QVector<double>{0, 270, 270, 360}
                                    << QVector<uint>{clBlue, clFuchsia};
    QTest::newRow("full drive") << 1000.0 << 0.0 << QVector<double>{0, 360} << QVector<uint>{clBlue};
    // 2 used units of 100000 is 0.0072 degrees, under a degree. So only the available wedge is
    // drawn, and it starts after the used angle.
    QTest::newRow("nearly empty drive") << 100000.0 << 99998.0 << QVector<double>{2 * 360.0 / 100000, 360}
                                        << QVector<uint>{clFuchsia};
}

void PieChartLayoutTest::diskSummary()
{
    QFETCH(double, totalKB);
    QFETCH(double, freeKB);
    QFETCH(QVector<double>, bounds);
    QFETCH(QVector<uint>, colours);
    const DriveGeometry g{4096, freeKB * 1024.0L, totalKB * 1024.0L, freeKB * 1024.0L};
    const DiskSummaryChart chart = LayoutDiskSummary(150, 150, g, 1024);
    // The radius is 150 × 9 / 20 = 67 in integer division, centred on 75, which gives edges 8 and
    // 142.
    QCOMPARE(chart.square, (PieSquare{8, 8, 142, 142}));
    QCOMPARE(chart.segments.size(), colours.size());
    for (int i = 0; i < colours.size(); ++i) {
        const PieSegment& s = chart.segments.at(i);
        QCOMPARE(s.square, *chart.square);
        QCOMPARE(s.startAngle, bounds.at(2 * i));
        QCOMPARE(s.endAngle, bounds.at(2 * i + 1));
        QCOMPARE(s.colour, colours.at(i));
        QVERIFY(!s.name && !s.valueText);
    }
}

void PieChartLayoutTest::diskSummaryRounding()
{
    // No drive: nothing at all.
    const DiskSummaryChart none = LayoutDiskSummary(150, 150, DriveGeometry{}, 1024);
    QVERIFY(!none.square);
    QVERIFY(none.segments.isEmpty());

    // A total that rounds to 0 units: the square but no wedges.
    const DiskSummaryChart tiny = LayoutDiskSummary(150, 150, DriveGeometry{512, 0, 500}, 1024);
    QVERIFY(tiny.square);
    // 500 bytes in 1024-byte units is about 0.49, which rounds to 0, so there is nothing to divide
    // the circle by.
    QCOMPARE(tiny.total, 0);
    QVERIFY(tiny.segments.isEmpty());

    // Halves go to the even neighbour: 2.5 units to 2, 1.5 to 2; and megabytes.
    const DiskSummaryChart halves = LayoutDiskSummary(150, 150, DriveGeometry{4096, 1536, 2560, 1536}, 1024);
    QCOMPARE(halves.total, 2);
    QCOMPARE(halves.free, 2);
    // The used count matches 2560 - 1536 = 1024 bytes, exactly one unit.
    QCOMPARE(halves.used, 1);
    const DiskSummaryChart mb = LayoutDiskSummary(150, 150, DriveGeometry{4096, 1048576.0L * 3, 1048576.0L * 12, 1048576.0L * 3}, 1048576);
    QCOMPARE(mb.total, 12);
    // 9 used units of 12 fill 270 degrees.
    QCOMPARE(mb.segments.at(0).endAngle, 270.0);

    // Root's reserve (1 of 4 units) is neither used nor available: the circle is
    // used and available space, as df's use% is, and has no gap.
    const DiskSummaryChart reserve = LayoutDiskSummary(150, 150, DriveGeometry{4096, 2048, 4096, 1024}, 1024);
    QCOMPARE(reserve.total, 4);
    QCOMPARE(reserve.used, 2);
    QCOMPARE(reserve.free, 1);
    QCOMPARE(reserve.segments.size(), 2);
    // The circle is split over used plus available, 2 + 1 = 3 units, so the used wedge is 2/3 of
    // 360, which is 240.
    QCOMPARE(reserve.segments.at(0).endAngle, 240.0);
    QCOMPARE(reserve.segments.at(1).startAngle, 240.0);
    QCOMPARE(reserve.segments.at(1).endAngle, 360.0);

    // Another box size: r = W * 9 div 20, centred.
    QCOMPARE(LayoutDiskSummary(100, 120, DriveGeometry{4096, 1, 2048}, 1024).square, (PieSquare{5, 15, 95, 105}));
}

QTEST_GUILESS_MAIN(PieChartLayoutTest)
#include "tst_piechartlayout.moc"
