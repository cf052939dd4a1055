/*
 * Tests that open a MainWindow over a small temporary directory tree, scan it as its only drive,
 * and check what the chart widgets paint against layouts computed separately by LayoutBarChart,
 * LayoutPieChart and LayoutDiskSummary from the same window state. init builds the same tree
 * before every slot, and each test then calls openWindow, usually selectDrive, then showChartPage,
 * in that order. Checks grab a PaintBox into an image and compare pixels, box sizes, scroll ranges
 * and which report row or tree node a mouse click selects. cleanup destroys the window before the
 * fixture.
 */
#include "support/WindowParts.h"
#include "app/pages/AboutSheet.h"
#include "app/pages/ChartScrollArea.h"
#include "app/window/MainWindow.h"
#include "charts/BarChartLayout.h"
#include "charts/DiskSummaryLayout.h"
#include "charts/PieChartLayout.h"
#include "charts/gui/ChartFont.h"
#include "charts/gui/ChartPainter.h"
#include "widgets/PaintBox.h"
#include "navigation/gui/SummarySheet.h"
#include "report/gui/ReportListView.h"
#include "support/ChartPixels.h"
#include "support/Fixture.h"
#include "support/ScanWait.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

// Each slot gets a fresh fixture from init and opens its own window; m_form stays null until
// openWindow runs, so the helpers below must not be called before it.
class MainWindowChartsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void noDriveMessage();
    void barChartOfTheReport();
    void folderSelectedFirstIsCharted();
    void columnClickRedrawsTheChart();
    void pieButtonRedrawsAsPie();
    // Each row runs hitTestBoundaries once, pairing a y on the chart box with the report row
    // expected to be selected, or -1 for none.
    void hitTestBoundaries_data();
    void hitTestBoundaries();
    void doubleClickOnAFolderBarOpensIt();
    void pieChartHasNoHits();
    void summaryBoxDrawsDiskChart();
    void aboutRamp();

private:
    MainWindow& openWindow();
    void selectDrive();
    void showChartPage();
    // The chart as the window lays it out now.
    ChartSource source() const;
    // Presses at y on the chart box (with `button`), then double-clicks with the left button.
    void pressAndDoubleClick(int y, Qt::MouseButton button = Qt::LeftButton);
    // The first child of the tree's first top-level item is where the one drive supplied by
    // openWindow appears; this needs m_form to be set.
    QTreeWidgetItem* driveNode() { return PartsOf(*m_form).folderTree->topLevelItem(0)->child(0); }

    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainWindow> m_form;
};

// Sizes give big 410 KiB (a plus inside/b), mid 200 KiB and small 100 KiB, so the order is huge,
// large, big, mid, small, and big's own report has two rows.
void MainWindowChartsTest::init()
{
    // Display order by allocated size: two files, then three folders.
    m_fixture = std::make_unique<Fixture>();
    Fixture& f = *m_fixture;
    f.file("huge.bin", 800 * 1024);
    f.file("large.bin", 600 * 1024);
    f.mkdir("big");
    f.file("big/a", 400 * 1024);
    f.mkdir("big/inside");
    f.file("big/inside/b", 10 * 1024);
    f.mkdir("mid");
    f.file("mid/a", 200 * 1024);
    f.mkdir("small");
    f.file("small/a", 100 * 1024);
}

void MainWindowChartsTest::cleanup()
{
    // The window is destroyed before the fixture tree it scanned.
    m_form.reset();
    m_fixture.reset();
}

MainWindow& MainWindowChartsTest::openWindow()
{
    // One fixed drive at the fixture root; its node text is built from the root with the last
    // character removed, the trailing separator that root() + "big/" relies on.
    const QVector<DriveEntry> drives{{m_fixture->root(),
                                      DriveNodeText(m_fixture->root().chopped(1), FixedDrive, QStringLiteral("Charts"), {}),
                                      FixedDrive}};
    MainWindowSources sources;
    sources.drives = [drives] { return drives; };
    // Memory and system figures are fixed, so nothing in the window depends on the host.
    sources.memory = [] { return MemoryFigures{}; };
    sources.system = [] { return SystemFigures{"Linux", "6.1", "GenuineIntel", "Test CPU"}; };
    m_form = std::make_unique<MainWindow>(sources);
    // 445 is the height that pieButtonRedrawsAsPie restores to bring the pie back.
    m_form->resize(600, 445);
    return *m_form;
}

void MainWindowChartsTest::selectDrive()
{
    PartsOf(*m_form).folderTree->setCurrentItem(driveNode());
    // The report is read only after the scan started by selecting the node has finished.
    QVERIFY(ScanDone(*m_form));
    // Five rows: the two root files and the three folders.
    QCOMPARE(m_form->reportRows().size(), 5);
}

void MainWindowChartsTest::showChartPage()
{
    // Page index 1 holds the chart; waiting for exposure makes box sizes and grab() reflect a
    // laid-out window.
    PartsOf(*m_form).pages->setCurrentIndex(1);
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

ChartSource MainWindowChartsTest::source() const
{
    // These are the same inputs the window charts (rows, sort column, selected node text, whether
    // the cluster size is known), so a layout built from them matches what the box painted.
    return ChartSource{m_form->reportRows(), m_form->sortState().column, m_form->selectedNodeText(),
                       m_form->driveGeometry().clusterSize != 0};
}

void MainWindowChartsTest::pressAndDoubleClick(int y, Qt::MouseButton button)
{
    PaintBox* box = PartsOf(*m_form).chartBox;
    // Press and release use `button` at x = 200; the double click after them is always left.
    // ScanDone is awaited because a double click on a folder bar opens it and starts a new scan.
    QTest::mousePress(box, button, {}, QPoint(200, y));
    QTest::mouseRelease(box, button, {}, QPoint(200, y));
    QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(200, y));
    QVERIFY(ScanDone(*m_form));
}

void MainWindowChartsTest::noDriveMessage()
{
    MainWindow& form = openWindow();
    showChartPage();
    // "My Computer" is selected and no drive chosen: the message alone, and the
    // box keeps its height.
    const QImage image = PartsOf(form).chartBox->grab().toImage();
    // With no rows the layout has a message and no box height, and the box stays at the 44 pixels
    // that every chart keeps beyond its rows.
    const BarChart chart = LayoutBarChart(source(), PartsOf(form).chartBox->width(), ChartMetrics());
    QVERIFY(chart.message);
    QVERIFY(!chart.boxHeight);
    QCOMPARE(image.height(), 44);
    // The message rectangle comes from its top-left point and the metrics' text size.
    const QRect message(chart.message->topLeft,
                        QSize(ChartMetrics().width(chart.message->text), ChartMetrics().height(chart.message->text)));
    // Some message pixel is not black, while every column left and right of the message is, so
    // only the message is drawn on the black background.
    QVERIFY(!AllPixelsOf(image, message, Qt::black));
    QVERIFY(AllPixelsOf(image, QRect(0, 0, message.left(), image.height()), Qt::black));
    QVERIFY(AllPixelsOf(image, QRect(message.right() + 1, 0, image.width() - message.right() - 1, image.height()), Qt::black));
}

void MainWindowChartsTest::barChartOfTheReport()
{
    MainWindow& form = openWindow();
    selectDrive();
    showChartPage();
    // 15 pixels per row plus 44: five rows give 119. QTRY is used because the box is resized after
    // the page switch.
    QTRY_COMPARE(PartsOf(form).chartBox->height(), 15 * 5 + 44);
    // The box fills the viewport width, so the chart never scrolls sideways.
    QCOMPARE(PartsOf(form).chartBox->width(), PartsOf(form).chartScrollArea->viewport()->width());

    const BarChart chart = LayoutBarChart(source(), PartsOf(form).chartBox->width(), ChartMetrics());
    QCOMPARE(chart.title->text, QStringLiteral("Allocated size of ") + driveNode()->text(0));
    const QImage image = PartsOf(form).chartBox->grab().toImage();
    // The first bar, the largest value, is drawn in this colour; each bar's top-left pixel has its
    // row's colour, and the pixel just left of it is black.
    QCOMPARE(image.pixelColor(chart.rows.at(0).bar.topLeft()), QColor(178, 36, 121));
    for (const BarChartRow& row : chart.rows) {
        QCOMPARE(image.pixelColor(row.bar.topLeft()), ToQColor(row.colour));
        QCOMPARE(image.pixelColor(row.bar.left() - 1, row.bar.top()), QColor(Qt::black));
    }
    // Row 2 is big, the first folder after the two files.
    QCOMPARE(chart.rows.at(2).name.text, QStringLiteral("big"));

    // A box too short for the page scrolls: a smaller window.
    form.setMinimumSize(0, 0); // lower than the window's smallest legible size
    // At 200 pixels high the 119-pixel box is taller than the viewport, so the scroll range is
    // exactly the box height minus the viewport height.
    form.resize(600, 200);
    QTRY_VERIFY(PartsOf(form).chartScrollArea->verticalScrollBar()->maximum() > 0);
    QCOMPARE(PartsOf(form).chartScrollArea->verticalScrollBar()->maximum(),
             PartsOf(form).chartBox->height() - PartsOf(form).chartScrollArea->viewport()->height());
}

void MainWindowChartsTest::folderSelectedFirstIsCharted()
{
    // No drive was selected before: the folder's own drive gives the figures.
    MainWindow& form = openWindow();
    showChartPage();
    // big holds a and inside, so two rows and a box of 15 * 2 + 44 = 74.
    form.selectFolderPath(m_fixture->root() + "big/");
    QVERIFY(ScanDone(form));
    QCOMPARE(form.reportRows().size(), 2);
    const BarChart chart = LayoutBarChart(source(), PartsOf(form).chartBox->width(), ChartMetrics());
    QVERIFY(!chart.message);
    QCOMPARE(chart.rows.size(), 2);
    QCOMPARE(chart.title->text, QStringLiteral("Allocated size of big"));
    QTRY_COMPARE(PartsOf(form).chartBox->height(), 15 * 2 + 44);
}

void MainWindowChartsTest::columnClickRedrawsTheChart()
{
    MainWindow& form = openWindow();
    selectDrive();
    showChartPage();
    QTRY_COMPARE(PartsOf(form).chartBox->height(), 15 * 5 + 44);
    // Actual size, ascending: the smallest first, under the title of actual sizes.
    PartsOf(form).reportList->header()->sectionClicked(ActualSizeColumn);
    QCOMPARE(form.sortState(), (SortState{ActualSizeColumn, true}));
    const BarChart chart = LayoutBarChart(source(), PartsOf(form).chartBox->width(), ChartMetrics());
    QVERIFY(chart.title->text.startsWith(QStringLiteral("Actual size of ")));
    QCOMPARE(chart.rows.first().name.text, QStringLiteral("small"));
    const QImage image = PartsOf(form).chartBox->grab().toImage();
    // Ascending, the largest value, huge, is last, and it keeps the colour the first bar had
    // before.
    QCOMPARE(image.pixelColor(chart.rows.last().bar.topLeft()), QColor(178, 36, 121));
    QCOMPARE(image.pixelColor(chart.rows.first().bar.topLeft()), ToQColor(chart.rows.first().colour));
    // small is 100 KiB against huge's 800 KiB, an eighth, so its bar is under a quarter as wide.
    QVERIFY(chart.rows.first().bar.width() < chart.rows.last().bar.width() / 4);
}

void MainWindowChartsTest::pieButtonRedrawsAsPie()
{
    MainWindow& form = openWindow();
    selectDrive();
    showChartPage();
    form.setMinimumSize(0, 0); // lower than the window's smallest legible size
    form.resize(600, 200); // the bar chart is taller than the page and scrolls
    QTRY_VERIFY(PartsOf(form).chartScrollArea->verticalScrollBar()->maximum() > 0);

    // The pie takes the visible height, and nothing scrolls.
    QTest::mouseClick(PartsOf(form).pieButton, Qt::LeftButton);
    QTRY_COMPARE(PartsOf(form).chartBox->height(), PartsOf(form).chartScrollArea->viewport()->height());
    QTRY_COMPARE(PartsOf(form).chartScrollArea->verticalScrollBar()->maximum(), 0);
    QTRY_COMPARE(PartsOf(form).chartBox->width(), PartsOf(form).chartScrollArea->viewport()->width());
    // At this height the pie layout gives a message instead of a pie.
    QVERIFY(LayoutPieChart(source(), PartsOf(form).chartBox->width(), PartsOf(form).chartBox->height(), ChartMetrics()).message);

    // A taller window: the pie follows.
    form.resize(600, 445);
    QTRY_COMPARE(PartsOf(form).chartBox->height(), PartsOf(form).chartScrollArea->viewport()->height());
    // Back at 445 the pie layout has a square and one segment per report row.
    QVERIFY(PartsOf(form).chartBox->height() >= 170);

    const PieChart chart =
        LayoutPieChart(source(), PartsOf(form).chartBox->width(), PartsOf(form).chartBox->height(), ChartMetrics());
    QVERIFY(chart.square);
    QCOMPARE(chart.segments.size(), 5);
    const QImage image = PartsOf(form).chartBox->grab().toImage();
    for (const PieSegment& s : chart.segments)
        QCOMPARE(image.pixelColor(PointInPie(s.square, (s.startAngle + s.endAngle) / 2, 0.6)), ToQColor(s.colour));
    // Halving endAngle gives the middle of the first segment only if it starts at angle 0; that
    // segment, the largest, has the same colour as the largest bar.
    QCOMPARE(image.pixelColor(PointInPie(*chart.square, chart.segments.first().endAngle / 2, 0.6)),
             QColor(178, 36, 121));

    // And back to bars.
    QTest::mouseClick(PartsOf(form).barButton, Qt::LeftButton);
    // Bars bring back the row-based height of 119.
    QTRY_COMPARE(PartsOf(form).chartBox->height(), 15 * 5 + 44);
}

void MainWindowChartsTest::hitTestBoundaries_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("row");
    QTest::newRow("15: above the rows") << 15 << -1;
    // Row 0's hit range starts at 16 and ends at 44; row 1 starts at 45.
    QTest::newRow("16: row 0") << 16 << 0;
    QTest::newRow("44: row 0") << 44 << 0;
    QTest::newRow("45: row 1") << 45 << 1;
    // 15 * 5 + 30 = 105 is the first y the test expects below the fifth row.
    QTest::newRow("below the last row") << 15 * 5 + 30 << -1;
}

void MainWindowChartsTest::hitTestBoundaries()
{
    QFETCH(int, y);
    QFETCH(int, row);
    MainWindow& form = openWindow();
    selectDrive();
    showChartPage();
    QTRY_COMPARE(PartsOf(form).chartBox->height(), 15 * 5 + 44);
    // Rows 0 and 1 are files: a double click selects them and opens nothing.
    form.selectReportRow(-1);
    pressAndDoubleClick(y);
    QCOMPARE(PartsOf(form).reportList->selectedRow(), row);
    // Rows 0 and 1 are files and a miss hits nothing, so the tree node stays on the drive.
    QCOMPARE(form.selectedNode(), driveNode());
}

void MainWindowChartsTest::doubleClickOnAFolderBarOpensIt()
{
    MainWindow& form = openWindow();
    selectDrive();
    showChartPage();
    QTRY_COMPARE(PartsOf(form).chartBox->height(), 15 * 5 + 44);
    // The press of a right click counts as well; the left double click opens.
    pressAndDoubleClick(15 * 2 + 37, Qt::RightButton);
    QCOMPARE(form.selectedNodeText(), QStringLiteral("big"));
    QCOMPARE(form.reportRows().size(), 2);
    QTRY_COMPARE(PartsOf(form).chartBox->height(), 15 * 2 + 44);
    const BarChart chart = LayoutBarChart(source(), PartsOf(form).chartBox->width(), ChartMetrics());
    QCOMPARE(chart.title->text, QStringLiteral("Allocated size of big"));
}

void MainWindowChartsTest::pieChartHasNoHits()
{
    MainWindow& form = openWindow();
    selectDrive();
    showChartPage();
    QTest::mouseClick(PartsOf(form).pieButton, Qt::LeftButton);
    form.selectReportRow(-1);
    // With the pie shown, none of these y values selects a row or changes the node.
    for (int y : {40, 67, 100, 200}) {
        pressAndDoubleClick(y);
        QCOMPARE(PartsOf(form).reportList->selectedRow(), -1);
        QCOMPARE(form.selectedNode(), driveNode());
    }
}

void MainWindowChartsTest::summaryBoxDrawsDiskChart()
{
    MainWindow& form = openWindow();
    // Page index 2 is the summary page.
    PartsOf(form).pages->setCurrentIndex(2);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PaintBox* box = PartsOf(form).summaryPage->diskChart;
    QCOMPARE(box->size(), QSize(150, 150));
    // No drive yet: the button face alone.
    QImage image = box->grab().toImage();
    const QColor face = image.pixelColor(0, 0);
    // Before any drive is chosen every pixel equals the top-left one, the button face.
    QVERIFY(AllPixelsOf(image, image.rect(), face));

    selectDrive();
    image = box->grab().toImage();
    const DiskSummaryChart chart = LayoutDiskSummary(150, 150, form.driveGeometry(), form.displayUnit().divisor);
    // The pie square is inset 8 pixels inside the 150 by 150 box.
    QCOMPARE(chart.square, (PieSquare{8, 8, 142, 142}));
    QVERIFY(!chart.segments.isEmpty());
    for (const PieSegment& s : chart.segments) {
        // Only segments spanning at least 6 angle units are sampled.
        if (s.endAngle - s.startAngle < 6)
            continue;
        QCOMPARE(image.pixelColor(PointInPie(s.square, (s.startAngle + s.endAngle) / 2, 0.6)),
                 s.colour == clBlue ? QColor(Qt::blue) : QColor(Qt::magenta));
    }
    // (2, 2) lies outside the square starting at 8, so it keeps the face colour after the scan.
    QCOMPARE(image.pixelColor(2, 2), face);
}

void MainWindowChartsTest::aboutRamp()
{
    MainWindow& form = openWindow();
    // The about artwork is checked without switching pages.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    PaintBox* box = PartsOf(form).aboutPage->artwork;
    const QImage image = box->grab().toImage();
    QVERIFY(image.width() > 100);
    const int bottom = image.height() - 1;
    QCOMPARE(image.pixelColor(0, bottom), QColor(3, 0, 170));
    QCOMPARE(image.pixelColor(4, 0), QColor(3, 0, 170));
    QCOMPARE(image.pixelColor(201, bottom), QColor(2, 0, 85));
    // Columns 400 and 401 are sampled only when the image is wide enough to contain them.
    if (image.width() > 401) {
        QCOMPARE(image.pixelColor(400, bottom), QColor(0, 0, 2));
        QCOMPARE(image.pixelColor(401, bottom), QColor(Qt::black));
    }
}

// QTEST_MAIN creates the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowChartsTest)
#include "tst_mainwindowcharts.moc"
