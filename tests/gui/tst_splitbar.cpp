#include "support/WindowParts.h"
#include "app/window/MainWindow.h"
#include "widgets/SplitBar.h"
#include "app/pages/TreePane.h"
#include "support/TemporarySettings.h"

#include <QBoxLayout>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

namespace {

constexpr int barWidth = 3;

// A window like the program's: a pane with its content and, along one edge, the
// bar; the pane sits at the window's edge opposite the bar. The window's
// background is a pattern, so an inverted line shows in every pixel.
struct SplitWindow {
    QWidget form;
    QWidget* pane;
    SplitBar* bar;

    SplitWindow(Qt::Orientation orientation, BarEdge align, QSize paneSize)
    {
        form.setGeometry(120, 90, 600, 400);
        QPalette palette = form.palette();
        palette.setColor(QPalette::Window, QColor(30, 90, 200));
        form.setPalette(palette);
        form.setAutoFillBackground(true);

        pane = new QWidget(&form);
        bar = new SplitBar;
        bar->setOrientation(orientation);
        bar->setEdge(align);
        auto* content = new QWidget;
        QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(pane))
                                                         : static_cast<QBoxLayout*>(new QVBoxLayout(pane));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (orientation == Qt::Horizontal)
            bar->setFixedWidth(barWidth);
        else
            bar->setFixedHeight(barWidth);
        const bool barFirst = align == BarEdge::Left || align == BarEdge::Top;
        if (barFirst)
            layout->addWidget(bar);
        layout->addWidget(content, 1);
        if (!barFirst)
            layout->addWidget(bar);

        // The pane lies against the window's edge on the side away from its bar.
        QPoint at(0, 0);
        if (align == BarEdge::Left)
            at.setX(form.width() - paneSize.width());
        if (align == BarEdge::Top)
            at.setY(form.height() - paneSize.height());
        pane->setGeometry(QRect(at, paneSize));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }

    // Window coordinates of a point of the bar.
    QPoint onBar(QPoint inBar = QPoint(1, 10)) const { return bar->mapTo(&form, inBar); }
    QWindow* window() { return form.windowHandle(); }

    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(window(), button, {}, at);
    }
    void move(QPoint to) { QTest::mouseMove(window(), to); }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(window(), button, {}, at);
    }
    // What the window shows now, as the window system has it.
    QImage shown()
    {
        QCoreApplication::processEvents();
        QTest::qWait(20);
        QCoreApplication::processEvents();
        return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The overlay that draws the line, while there is one.
    QWidget* line() const
    {
        for (QWidget* child : form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child != pane && child->isVisible())
                return child;
        return nullptr;
    }
};

} // namespace

class SplitBarTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaults();
    void pressAndReleaseChangesNothing();
    void dragResizesTheParentOnce_data();
    void dragResizesTheParentOnce();
    void lineStaysInTheClientArea_data();
    void lineStaysInTheClientArea();
    void lineIsInvertedAndLeavesNoTrace();
    void otherButtonsDragToo();
    void secondPressDuringDragIsIgnored();
    void dragInTheMainWindow_data();
    void dragInTheMainWindow();
};

void SplitBarTest::defaults()
{
    SplitBar bar;
    QCOMPARE(bar.orientation(), Qt::Horizontal);
    QCOMPARE(bar.minOffset(), 0);
    QCOMPARE(bar.maxOffset(), 0);
    QCOMPARE(bar.cursor().shape(), Qt::SplitHCursor);
    bar.setOrientation(Qt::Vertical);
    QCOMPARE(bar.cursor().shape(), Qt::SplitHCursor); // the same cursor either way
    QCOMPARE(bar.frameShadow(), QFrame::Raised);
    QVERIFY(!bar.isDragging());
}

void SplitBarTest::pressAndReleaseChangesNothing()
{
    SplitWindow w(Qt::Horizontal, BarEdge::Right, QSize(217, 300));
    int resizes = 0;
    struct Counter : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Resize)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &resizes;
    w.pane->installEventFilter(&counter);

    w.press(w.onBar());
    QVERIFY(w.bar->isDragging());
    QVERIFY(w.line());
    w.release(w.onBar());
    QVERIFY(!w.bar->isDragging());
    QCOMPARE(w.pane->size(), QSize(217, 300));
    QCOMPARE(resizes, 0);
    QVERIFY(!w.line());
}

void SplitBarTest::dragResizesTheParentOnce_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("delta");    // how far the mouse moves along the axis
    QTest::addColumn<int>("expected"); // the pane's size along the axis afterwards

    QTest::newRow("right bar, 50 right") << int(Qt::Horizontal) << int(BarEdge::Right) << 50 << 267;
    QTest::newRow("right bar, 50 left") << int(Qt::Horizontal) << int(BarEdge::Right) << -50 << 167;
    QTest::newRow("left bar, 50 left") << int(Qt::Horizontal) << int(BarEdge::Left) << -50 << 267;
    QTest::newRow("left bar, 50 right") << int(Qt::Horizontal) << int(BarEdge::Left) << 50 << 167;
    QTest::newRow("bottom bar, 40 down") << int(Qt::Vertical) << int(BarEdge::Bottom) << 40 << 257;
    QTest::newRow("top bar, 40 down") << int(Qt::Vertical) << int(BarEdge::Top) << 40 << 177;
    // A bar on an edge it cannot drag from moves its line but resizes nothing.
    QTest::newRow("horizontal bar at the bottom") << int(Qt::Horizontal) << int(BarEdge::Bottom) << 50 << 217;
}

void SplitBarTest::dragResizesTheParentOnce()
{
    QFETCH(int, orientation);
    QFETCH(int, align);
    QFETCH(int, delta);
    QFETCH(int, expected);
    const auto o = Qt::Orientation(orientation);
    SplitWindow w(o, BarEdge(align), QSize(217, 217));
    const QPoint axis = o == Qt::Horizontal ? QPoint(1, 0) : QPoint(0, 1);
    const QPoint start = w.onBar(QPoint(1, 1));

    w.press(start);
    const QRect before = w.bar->dragRect();
    // In steps, as a mouse does; the pane keeps its size until the release.
    w.move(start + axis * (delta / 2));
    w.move(start + axis * delta);
    QCOMPARE(w.pane->size(), QSize(217, 217));
    QCOMPARE(w.bar->dragRect(), before.translated(axis * delta));
    QCOMPARE(w.line()->geometry(), QRect(w.form.mapFromGlobal(before.topLeft()) + axis * delta, before.size()));
    w.release(start + axis * delta);

    const int size = o == Qt::Horizontal ? w.pane->width() : w.pane->height();
    QCOMPARE(size, expected);
    QVERIFY(!w.line());
}

void SplitBarTest::lineStaysInTheClientArea_data()
{
    QTest::addColumn<int>("minOffset");
    QTest::addColumn<int>("maxOffset");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expectedWidth");

    // The window is 600 wide and the pane starts at its left edge.
    QTest::newRow("to the left edge") << 0 << 0 << -1000 << barWidth;
    QTest::newRow("to the right edge") << 0 << 0 << 5000 << 600;
    QTest::newRow("just inside the right edge") << 0 << 0 << 383 << 600;
    QTest::newRow("MinOffset keeps off the left edge") << 50 << 0 << -1000 << 50 + barWidth;
    QTest::newRow("MaxOffset keeps off the right edge") << 0 << 40 << 5000 << 560;
    // The two offsets leave no room: the right-hand check is made last and wins.
    QTest::newRow("offsets overlap, moving left") << 400 << 400 << -1000 << 200;
    QTest::newRow("offsets overlap, moving right") << 400 << 400 << 1000 << 200;
}

void SplitBarTest::lineStaysInTheClientArea()
{
    QFETCH(int, minOffset);
    QFETCH(int, maxOffset);
    QFETCH(int, delta);
    QFETCH(int, expectedWidth);
    SplitWindow w(Qt::Horizontal, BarEdge::Right, QSize(217, 300));
    w.bar->setMinOffset(minOffset);
    w.bar->setMaxOffset(maxOffset);
    const QPoint start = w.onBar();
    const QRect client(w.form.mapToGlobal(QPoint(0, 0)), w.form.size());

    w.press(start);
    w.move(start + QPoint(delta, 0)); // the pointer may leave the window; the bar still has it
    const QRect line = w.bar->dragRect();
    QVERIFY(client.contains(line));
    QVERIFY(w.form.rect().contains(w.line()->geometry()));
    w.release(start + QPoint(delta, 0));
    QCOMPARE(w.pane->width(), expectedWidth);
}

void SplitBarTest::lineIsInvertedAndLeavesNoTrace()
{
    SplitWindow w(Qt::Horizontal, BarEdge::Right, QSize(217, 300));
    const QImage before = w.shown();
    const QPoint start = w.onBar();
    w.press(start);
    w.move(start + QPoint(100, 0));
    const QImage during = w.shown();
    const QRect line = w.line()->geometry();
    QCOMPARE(line.width(), barWidth);
    QCOMPARE(line.height(), 300);
    for (int y : {line.top(), line.center().y(), line.bottom()}) {
        for (int x = line.left(); x <= line.right(); ++x) {
            const QRgb was = before.pixel(x, y);
            QCOMPARE(during.pixel(x, y), qRgb(255 - qRed(was), 255 - qGreen(was), 255 - qBlue(was)));
        }
        // Beside the line, and where the bar itself is, nothing changed.
        QCOMPARE(during.pixel(line.left() - 1, y), before.pixel(line.left() - 1, y));
        QCOMPARE(during.pixel(line.right() + 1, y), before.pixel(line.right() + 1, y));
    }
    QCOMPARE(during.copy(QRect(0, 0, line.left(), 400)), before.copy(QRect(0, 0, line.left(), 400)));

    // Back to where it began: released there, the window is as it was.
    w.move(start + QPoint(30, 0));
    w.move(start);
    w.release(start);
    QCOMPARE(w.pane->width(), 217);
    QTRY_COMPARE(w.shown(), before);
}

void SplitBarTest::otherButtonsDragToo()
{
    SplitWindow w(Qt::Horizontal, BarEdge::Right, QSize(217, 300));
    const QPoint start = w.onBar();
    w.press(start, Qt::RightButton);
    w.move(start + QPoint(-60, 0));
    w.release(start + QPoint(-60, 0), Qt::RightButton);
    QCOMPARE(w.pane->width(), 157);
}

void SplitBarTest::secondPressDuringDragIsIgnored()
{
    SplitWindow w(Qt::Horizontal, BarEdge::Right, QSize(217, 300));
    const QPoint start = w.onBar();
    w.press(start);
    w.move(start + QPoint(20, 0));
    const QRect line = w.bar->dragRect();
    w.press(start + QPoint(20, 0), Qt::RightButton); // keeps the drag as it was
    QCOMPARE(w.bar->dragRect(), line);
    QVERIFY(w.bar->isDragging());
    // Any release ends the drag; the pane takes the distance the line moved.
    w.release(start + QPoint(20, 0), Qt::RightButton);
    QVERIFY(!w.bar->isDragging());
    QCOMPARE(w.pane->width(), 237);
    w.move(start + QPoint(80, 0)); // the left button is still down: moves while idle do nothing
    w.release(start + QPoint(80, 0));
    QCOMPARE(w.pane->width(), 237);
    QVERIFY(!w.line());
}

void SplitBarTest::dragInTheMainWindow_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expectedWidth"); // of the tree pane; -1: the window's full client width

    QTest::newRow("no movement") << 0 << 217;
    QTest::newRow("50 right") << 50 << 267;
    QTest::newRow("50 left") << -50 << 167;
    QTest::newRow("to the left edge: the bar alone") << -1000 << barWidth;
    QTest::newRow("to the right edge: the whole width") << 5000 << -1;
}

void SplitBarTest::dragInTheMainWindow()
{
    QFETCH(int, delta);
    QFETCH(int, expectedWidth);
    TemporarySettings settings;
    MainWindowSources sources;
    sources.drives = [] { return QVector<DriveEntry>(); };
    sources.memory = [] { return MemoryFigures{}; };
    sources.system = [] { return SystemFigures{}; };
    MainWindow form(sources);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(PartsOf(form).splitBar->edge(), BarEdge::Right);
    QCOMPARE(PartsOf(form).splitBar->width(), barWidth);
    QCOMPARE(PartsOf(form).splitBar->height(), PartsOf(form).treePane->height());
    const int pagesHeight = PartsOf(form).pages->height();

    QWindow* window = form.windowHandle();
    const QPoint start = PartsOf(form).splitBar->mapTo(&form, QPoint(1, 40));
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, start + QPoint(delta / 2, 0));
    QTest::mouseMove(window, start + QPoint(delta, 0));
    QCOMPARE(PartsOf(form).treePane->width(), 217); // nothing moves before the release
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(delta, 0));

    const int clientWidth = form.centralWidget()->width();
    QCOMPARE(PartsOf(form).treePane->width(), expectedWidth < 0 ? form.width() : expectedWidth);
    // The tree fills the pane beside the bar; the pages fill the rest of the window.
    QCOMPARE(PartsOf(form).folderTree->width(), PartsOf(form).treePane->width() - barWidth);
    QCOMPARE(PartsOf(form).splitBar->x(), PartsOf(form).treePane->width() - barWidth);
    QCOMPARE(PartsOf(form).pages->x(), PartsOf(form).treePane->x() + PartsOf(form).treePane->width());
    QCOMPARE(PartsOf(form).pages->width(), clientWidth - PartsOf(form).folderTree->width());
    QCOMPARE(PartsOf(form).pages->height(), pagesHeight);
}

QTEST_MAIN(SplitBarTest)
#include "tst_splitbar.moc"
