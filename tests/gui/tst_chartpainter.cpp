/*
 * Checks the chart drawing code pixel by pixel. Each test lays a chart out with one of the Layout
 * functions, renders it to an image or through a QPainter, then reads chosen pixels at places
 * taken from that same layout: bar rectangles, the pie's square, text clips. A test holds only if
 * painting follows the geometry the layout reports. The last test drives PaintBox, checking that
 * its paint signal draws and that its mouse signals report presses and double clicks.
 */
#include "charts/gui/ChartFont.h"
#include "charts/gui/ChartImage.h"
#include "charts/gui/ChartPainter.h"
#include "widgets/PaintBox.h"
#include "support/ChartPixels.h"
#include "support/ChartTestRows.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

// QImage::pixelColor gives an invalid QColor, with a warning, when p lies outside the image, so a
// point off the image fails any comparison.
QColor pixel(const QImage& image, QPoint p)
{
    return image.pixelColor(p);
}

} // namespace

// The slots share no state: each builds its own rows and layout.
class ChartPainterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void barChartPixels();
    void barChartPartlyPainted();
    void pieChartPixels();
    void diskSummaryPixels();
    void aboutRampPixels();
    void messages();
    void paintBoxEvents();
};

void ChartPainterTest::barChartPixels()
{
    // The first name, 60 wide letters, is longer than the name column can hold. The sizes make the
    // first bar the longest and the last one zero.
    const ReportRows rows{ChartRow(QString(60, QLatin1Char('W')), QStringLiteral("400KB")),
                          ChartRow(QStringLiteral("half"), QStringLiteral("200KB")),
                          ChartRow(QStringLiteral("none"), QStringLiteral("0KB"))};
    const BarChart chart = LayoutBarChart({rows, ActualSizeColumn, QStringLiteral("x")}, 367, ChartMetrics());
    const QImage image = BarChartImage(chart, 367, 100);
    // Three rows of 15 pixels plus 44 more: 45 + 44 = 89.
    QCOMPARE(image.size(), QSize(367, 15 * 3 + 44));

    const BarChartRow& largest = chart.rows.at(0);
    // The largest bar is filled from one pixel past its left edge to its bottom-right corner. One
    // pixel right of its top-right corner is already background.
    QCOMPARE(pixel(image, largest.bar.topLeft() + QPoint(1, 0)), rgb(178, 36, 121));
    QCOMPARE(pixel(image, largest.bar.bottomRight()), rgb(178, 36, 121));
    QCOMPARE(pixel(image, largest.bar.topRight() + QPoint(1, 0)), QColor(Qt::black));
    // The half-size bar takes whatever colour ChartItemColor(1, 2) gives, so this check follows
    // that function and not a fixed value.
    QCOMPARE(pixel(image, chart.rows.at(1).bar.topLeft()), QColor(ToQColor(ChartItemColor(1, 2))));
    const BarChartRow& zero = chart.rows.at(2);
    // A zero size still gets a one-pixel bar, in its own colour, with background just left of it.
    QCOMPARE(zero.bar.width(), 1);
    QCOMPARE(pixel(image, zero.bar.topLeft()), rgb(178, 121, 36));
    QCOMPARE(pixel(image, zero.bar.topLeft() + QPoint(-1, 0)), QColor(Qt::black));

    // The long name is drawn, but cut off 5 pixels short of the bars.
    const int left = largest.bar.left();
    // From x = 5, a width of left - 10 ends at left - 5, where the all-black strip checked next
    // begins.
    QVERIFY(!AllPixelsOf(image, QRect(5, largest.bar.top(), left - 10, 13), Qt::black));
    QVERIFY(AllPixelsOf(image, QRect(left - 5, largest.bar.top(), 5, 13), Qt::black));
    // Nothing above the title line's band but the title.
    QVERIFY(!AllPixelsOf(image, QRect(left, 0, 367 - left, 30), Qt::black));
    // The title starts at the bars' left edge: the top 30 lines left of it stay black.
    QVERIFY(AllPixelsOf(image, QRect(0, 0, left - 1, 30), Qt::black));
}

void ChartPainterTest::barChartPartlyPainted()
{
    // Painting only a few lines draws the rows that reach into them, whole.
    const ReportRows rows = ChartRows(200, [](int i) { return 200 - i; });
    const BarChart chart = LayoutBarChart({rows, ActualSizeColumn, QString()}, 367, ChartMetrics());
    QImage image = BarChartImage(chart, 367, 0);
    const QImage whole = image.copy();
    // Blacked out so the checks below can tell painted pixels from untouched ones.
    image.fill(Qt::black);
    const QRect area(0, chart.rows.at(100).bar.bottom(), 367, 3); // rows 100 and 101
    {
        QPainter painter(&image);
        painter.setClipRect(area);
        PaintBarChart(painter, chart);
    }
    // Inside the clip the partial paint matches the full paint exactly, and it did draw something
    // there.
    QCOMPARE(image.copy(area), whole.copy(area));
    QVERIFY(!AllPixelsOf(image, area, Qt::black));
    QVERIFY(AllPixelsOf(image, QRect(0, 0, 367, area.top()), Qt::black));
}

void ChartPainterTest::pieChartPixels()
{
    // A quarter, a half and a quarter: 0-90, 90-270, 270-360 degrees.
    const ReportRows rows{ChartRow(QStringLiteral("a"), QStringLiteral("100KB")),
                          ChartRow(QStringLiteral("b"), QStringLiteral("200KB")),
                          ChartRow(QStringLiteral("c"), QStringLiteral("100KB"))};
    const PieChart chart = LayoutPieChart({rows, ActualSizeColumn, QStringLiteral("x")}, 367, 326, ChartMetrics());
    const QImage image = PieChartImage(chart, 367);
    QCOMPARE(image.size(), QSize(367, 326));
    const PieSquare& s = *chart.square;

    // Both 100KB wedges take ChartItemColor(100, 200); the 200KB wedge takes the largest item's
    // colour. As the four quarters checked show, PointInPie angles run clockwise from 12 o'clock.
    const QColor quarter = ToQColor(ChartItemColor(100, 200));
    QCOMPARE(pixel(image, PointInPie(s, 45, 0.5)), quarter);   // upper right
    QCOMPARE(pixel(image, PointInPie(s, 135, 0.5)), rgb(178, 36, 121)); // lower right: the largest
    QCOMPARE(pixel(image, PointInPie(s, 225, 0.5)), rgb(178, 36, 121)); // lower left
    QCOMPARE(pixel(image, PointInPie(s, 315, 0.5)), quarter);  // upper left
    // The wedges are outlined in black: the radius up to 12 o'clock.
    const int cx = (s.left + s.right) / 2;
    // At 30 pixels below the square's top, the 12 o'clock radius is black, while 3 pixels to its
    // right lies inside the first wedge.
    QCOMPARE(pixel(image, QPoint(cx, s.top + 30)), QColor(Qt::black));
    QCOMPARE(pixel(image, QPoint(cx + 3, s.top + 30)), quarter);
    // Just inside the rim at the top, 5 pixels either side of the radius lie the first and last
    // wedges, both quarters.
    QCOMPARE(pixel(image, QPoint(cx + 5, s.top + 3)), quarter);
    QCOMPARE(pixel(image, QPoint(cx - 5, s.top + 3)), quarter);
    // Labels are drawn near their anchors, outside the circle.
    const ChartText& name = *chart.segments.at(0).name;
    QVERIFY(!AllPixelsOf(image, *name.clip, Qt::black));
}

void ChartPainterTest::diskSummaryPixels()
{
    const QColor face(0xef, 0xef, 0xef);
    const DriveGeometry g{4096, 250 * 1024.0L, 1000 * 1024.0L, 250 * 1024.0L};
    const DiskSummaryChart chart = LayoutDiskSummary(150, 150, g, 1024);
    const QImage image = DiskSummaryImage(chart, QSize(150, 150), face);
    // Blue at half the radius at 135 degrees and near the rim at 200 degrees; magenta at 315
    // degrees. A corner and a point above the circle keep the face colour.
    QCOMPARE(pixel(image, PointInPie(*chart.square, 135, 0.5)), QColor(Qt::blue));
    QCOMPARE(pixel(image, PointInPie(*chart.square, 200, 0.9)), QColor(Qt::blue));
    QCOMPARE(pixel(image, PointInPie(*chart.square, 315, 0.5)), QColor(Qt::magenta));
    QCOMPARE(pixel(image, QPoint(2, 2)), face);
    QCOMPARE(pixel(image, QPoint(75, 4)), face);

    // No drive: the button face alone.
    const QImage none = DiskSummaryImage(LayoutDiskSummary(150, 150, DriveGeometry{}, 1024), QSize(150, 150), face);
    // A default DriveGeometry gets no circle at all.
    QVERIFY(AllPixelsOf(none, none.rect(), face));
}

void ChartPainterTest::aboutRampPixels()
{
    QImage image(600, 50, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        PaintAboutRamp(painter, LayoutAboutRamp(50));
    }
    // Each stripe shows 4 columns, the one painted after it covering its fifth.
    QCOMPARE(pixel(image, QPoint(397, 10)), rgb(0, 0, 2));
    QCOMPARE(pixel(image, QPoint(400, 49)), rgb(0, 0, 2));
    // Nothing is painted right of x = 400; the rest of the 600-pixel width stays black.
    QCOMPARE(pixel(image, QPoint(401, 10)), QColor(Qt::black));
    // Further left the stripes grow bluer. Each pair of points such as 201 and 204, or 0 and 4,
    // reads one stripe's colour.
    QCOMPARE(pixel(image, QPoint(201, 0)), rgb(2, 0, 85));
    QCOMPARE(pixel(image, QPoint(204, 0)), rgb(2, 0, 85));
    QCOMPARE(pixel(image, QPoint(104, 20)), rgb(3, 0, 128));
    QCOMPARE(pixel(image, QPoint(0, 20)), rgb(3, 0, 170));
    QCOMPARE(pixel(image, QPoint(4, 20)), rgb(3, 0, 170));
}

void ChartPainterTest::messages()
{
    const ReportRows rows = ChartRows(2, [](int i) { return i + 1; });
    // With the fourth layout field false the chart holds a message, and nothing is drawn below it
    // in the 80-pixel image.
    const BarChart noDrive = LayoutBarChart({rows, ActualSizeColumn, QString(), false}, 367, ChartMetrics());
    const QImage bar = BarChartImage(noDrive, 367, 80);
    QCOMPARE(bar.height(), 80);
    // The message's box: its laid-out corner plus the width and height that ChartMetrics measures
    // for its text.
    const QRect message(noDrive.message->topLeft, QSize(ChartMetrics().width(*&noDrive.message->text),
                                                         ChartMetrics().height(noDrive.message->text)));
    QVERIFY(!AllPixelsOf(bar, message, Qt::black));
    QVERIFY(AllPixelsOf(bar, QRect(0, message.bottom() + 1, 367, 80 - message.bottom() - 1), Qt::black));

    const PieChart small = LayoutPieChart({rows, ActualSizeColumn, QString()}, 367, 169, ChartMetrics());
    const QImage pie = PieChartImage(small, 367);
    QCOMPARE(pie.height(), 169);
    // At 169 pixels high the pie chart draws only within its top 30-pixel band.
    QVERIFY(AllPixelsOf(pie, QRect(0, 30, 367, 139), Qt::black));
    QVERIFY(!AllPixelsOf(pie, QRect(0, 0, 367, 30), Qt::black));
}

void ChartPainterTest::paintBoxEvents()
{
    const ReportRows rows = ChartRows(3, [](int i) { return 3 - i; });
    PaintBox box;
    // With WA_OpaquePaintEvent Qt does not erase the background, so the paint handler fills the
    // whole box itself first.
    box.setAttribute(Qt::WA_OpaquePaintEvent);
    box.resize(367, 89);
    connect(&box, &PaintBox::paint, &box, [&](QPainter& painter) {
        painter.fillRect(box.rect(), Qt::black);
        // Laid out at each paint for the box's own width; at 367 this matches the layout built
        // below for locating the bar.
        PaintBarChart(painter, LayoutBarChart({rows, ActualSizeColumn, QString()}, box.width(), ChartMetrics()));
    });
    const QImage image = box.grab().toImage();
    const BarChart chart = LayoutBarChart({rows, ActualSizeColumn, QString()}, 367, ChartMetrics());
    QCOMPARE(image.pixelColor(chart.rows.at(0).bar.topLeft()), rgb(178, 36, 121));

    QSignalSpy presses(&box, &PaintBox::mouseDown);
    QSignalSpy doubles(&box, &PaintBox::doubleClicked);
    QTest::mousePress(&box, Qt::RightButton, Qt::NoModifier, QPoint(10, 45));
    QCOMPARE(presses.size(), 1);
    // The press signal carries the button as its first argument and the point as its third.
    QCOMPARE(presses.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(presses.at(0).at(2).toPoint(), QPoint(10, 45));
    QTest::mouseRelease(&box, Qt::RightButton, Qt::NoModifier, QPoint(10, 45));
    QTest::mouseDClick(&box, Qt::RightButton, Qt::NoModifier, QPoint(10, 45));
    QCOMPARE(doubles.size(), 0);
    // A left double click: the first click's press is reported, the second click
    // comes as the double click alone and is not reported as a press too.
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 40));
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 40));
    const qsizetype pressesBefore = presses.size();
    QTest::mouseDClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 70));
    QCOMPARE(doubles.size(), 1);
    QCOMPARE(presses.size(), pressesBefore);
    // The last press seen is still the first click's, at (10, 40), not the double click's (10,
    // 70).
    QCOMPARE(presses.last().at(2).toPoint(), QPoint(10, 40));
}

QTEST_MAIN(ChartPainterTest)
#include "tst_chartpainter.moc"
