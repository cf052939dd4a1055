/*
 * Drives the whole main window against a temporary folder tree. init builds a fresh settings store
 * and a Fixture holding beta, Alpha, gamma/inner/deep, .hidden and three files, and lists the
 * fixture as the one drive. openWindow builds MainWindow from sources that read m_drives and
 * m_physical, plus fixed system figures. Each test selects tree nodes, clicks, presses keys or
 * toggles options, then waits with ScanDone for the background work before checking the tree
 * nodes, report rows, status line and summary labels. A test varies what the window sees by adding
 * drives, changing m_physical or changing files on disk before the next scan or refresh.
 */
#include "support/WindowParts.h"
#include "scan/FolderScan.h"
#include "app/pages/AboutSheet.h"
#include "widgets/ClickableLabel.h"
#include "app/window/MainWindow.h"
#include "app/pages/StatusLine.h"
#include "app/pages/TreePane.h"
#include "navigation/gui/SummarySheet.h"
#include "report/gui/ReportListView.h"
#include "support/Fixture.h"
#include "support/ScanWait.h"
#include "support/PeBuilder.h"
#include "support/RowNames.h"
#include "support/TemporarySettings.h"
#include "support/UrlCatcher.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include "support/TestRows.h"

#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

#include <sys/stat.h>

namespace {

// Texts of a node's direct children in tree order; only children already loaded into the tree
// count.
QStringList childTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// Names in the report's current display order.
QStringList rowNames(const MainWindow& form)
{
    return RowNames(form.reportRows());
}

// First direct child with exactly this text, or null.
QTreeWidgetItem* childNamed(QTreeWidgetItem* node, const QString& text)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// Index in display order, -1 when no row has the name, narrowed from qsizetype to int.
int rowIndex(const MainWindow& form, const QString& name)
{
    return static_cast<int>(rowNames(form).indexOf(name));
}

// The text the report list shows in a cell.
QString listText(const MainWindow& form, int row, int column)
{
    // Reads the model's display text, so a size comes formatted in the unit that was in force when
    // the rows were built.
    return PartsOf(form).reportList->model()->index(row, column).data().toString();
}

} // namespace

// One settings store, fixture and window per test; the tests reach the window's widgets through
// PartsOf.
class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsWithDefaults();
    void layoutFollowsWindowAndTreePane();
    void smallestWindowKeepsPagesLegible();
    void selectingDriveLoadsFoldersAndScans();
    void selectingFolderShowsItsOwnDrive();
    void folderOnAnotherFileSystemHasItsFigures();
    void expandingLoadsOneLevelAhead();
    void expandingDriveDoesNotScan();
    void treeFollowsFoldersMadeAndDeleted();
    void columnClickSortsAndWritesStatus();
    void doubleClickDrillsDown();
    void doubleClickIgnoresFilesAndSummaryRows();
    void refreshWithoutNodeOnlyRefreshesMemory();
    void megabyteSwitchTakesEffectOnRefresh();
    void unreadableFolderSaysSo();
    void vanishedFolderSaysSo();
    void unavailableDriveShowsUnavailable();
    void folderWithInvalidUtf8Name();
    void chartButtonsAreExclusive();
    void linksOpenTheMakersPages();
    void versionColumnShowsProductVersions();

private:
    MainWindow& openWindow();
    // The first drive under My Computer: the fixture, since init lists it first in m_drives.
    QTreeWidgetItem* driveNode() { return PartsOf(*m_form).folderTree->topLevelItem(0)->child(0); }
    void selectDrive();
    void doubleClickRow(int row);

    std::unique_ptr<TemporarySettings> m_settings; // each test starts as a first run
    // A temporary folder tree, rebuilt by init for each test.
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainWindow> m_form;
    // Read by the drives source each time the window asks, so entries a test pushes before
    // openWindow are what the tree lists.
    QVector<DriveEntry> m_drives;
    double m_physical = 33554432; // bytes the memory source reports
};

void MainWindowTest::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_fixture = std::make_unique<Fixture>();
    Fixture& f = *m_fixture;
    f.mkdir("beta");
    f.mkdir("Alpha");
    f.mkdir("gamma");
    f.mkdir("gamma/inner");
    f.mkdir("gamma/inner/deep");
    f.mkdir(".hidden");
    f.file("gamma/inner/data.bin", 10000);
    f.file("beta/one.txt", 5000);
    f.file("top.txt", 3000);
    // One fixed drive. Its tree text is built from the root without its trailing slash, and it
    // shows as that root followed by " [fixture]".
    m_drives = {{f.root(), DriveNodeText(f.root().chopped(1), FixedDrive, QStringLiteral("Fixture"), {}), FixedDrive}};
    // Reset because refreshWithoutNodeOnlyRefreshesMemory changes it; 33554432 bytes show as
    // 32,768KB.
    m_physical = 33554432;
}

void MainWindowTest::cleanup()
{
    // Torn down in reverse: the window, then the folders it shows, then the settings.
    m_form.reset();
    m_fixture.reset();
    m_settings.reset();
}

MainWindow& MainWindowTest::openWindow()
{
    MainWindowSources sources;
    // The sources capture this and read the members only when called, so a test can change
    // m_drives or m_physical later and the window picks up the change on its next query.
    sources.drives = [this] { return m_drives; };
    sources.memory = [this] {
        MemoryFigures figures;
        figures.totalPhysical = m_physical;
        // 16777216 bytes, shown as 16,384KB.
        figures.availablePhysical = 16777216;
        return figures;
    };
    sources.system = [] { return SystemFigures{"Linux", "6.1", "GenuineIntel", "Test CPU"}; };
    m_form = std::make_unique<MainWindow>(sources);
    return *m_form;
}

void MainWindowTest::selectDrive()
{
    // Selecting the node starts the scan, and ScanDone waits for it. A failing QVERIFY here
    // returns only from this helper, not from the test that called it.
    PartsOf(*m_form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(*m_form));
}

void MainWindowTest::doubleClickRow(int row)
{
    ReportListView* list = PartsOf(*m_form).reportList;
    // Page 0 holds the report list; it must be showing for the click positions to land on it.
    PartsOf(*m_form).pages->setCurrentIndex(0);
    const QModelIndex index = list->model()->index(row, 0);
    // Scrolled into view first, so that visualRect gives a point inside the viewport.
    list->scrollTo(index);
    const QPoint centre = list->visualRect(index).center();
    // A click to select the row, then the double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    QVERIFY(ScanDone(*m_form));
}

void MainWindowTest::startsWithDefaults()
{
    MainWindow& form = openWindow();
    QCOMPARE(form.windowTitle(), QStringLiteral("Trovalix"));
    QVERIFY(form.isVisible());
    // Page 4 is current, checked both by the window's page number and by the tab that tabOfPage
    // maps it to.
    QCOMPARE(PartsOf(form).pages->currentIndex(), MainWindow::tabOfPage(4));
    QCOMPARE(form.pageIndex(), 4);
    QStringList pages;
    for (int i = 0; i < PartsOf(form).pages->count(); ++i)
        pages << PartsOf(form).pages->tabText(i);
    QCOMPARE(pages, (QStringList{"Report", "Chart", "Treemap", "Summary", "Options", "About"}));
    QVERIFY(PartsOf(form).barButton->isChecked());
    QVERIFY(!PartsOf(form).pieButton->isChecked());
    QCOMPARE(PartsOf(form).sortStatus->text(), QStringLiteral(" Items sorted by Allocated Size (descending)"));
    QCOMPARE(form.sortState(), (SortState{2, false}));
    QCOMPARE(form.displayUnit(), DisplayUnit::kilobytes());
    QCOMPARE(form.driveGeometry().clusterSize, 0.0L);
    QVERIFY(PartsOf(form).memoryTimer->isActive());
    QCOMPARE(PartsOf(form).memoryTimer->interval(), 5000);

    const QList<QToolButton*> buttons = {PartsOf(form).saveButton, PartsOf(form).printButton, PartsOf(form).barButton, PartsOf(form).pieButton,
                                         PartsOf(form).refreshButton};
    QStringList hints;
    QList<int> lefts;
    for (QToolButton* button : buttons) {
        hints << button->toolTip();
        lefts << button->x();
        QCOMPARE(button->size(), QSize(22, 22));
    }
    QCOMPARE(hints, (QStringList{"Save Report", "Print Report", "Bar Chart", "Pie Chart", "Refresh Display"}));
    // 22-pixel buttons from x = 1. Save and print touch (1 + 22 = 23). A 10-pixel gap leads to the
    // chart pair at 55 and 77 (55 + 22 = 77), then a 9-pixel gap from 99 to refresh at 108.
    QCOMPARE(lefts, (QList<int>{1, 23, 55, 77, 108}));

    // The tree: "My Computer" selected and expanded, its drives not yet listed
    // but showing that they can be opened.
    QCOMPARE(PartsOf(form).folderTree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = PartsOf(form).folderTree->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("My Computer"));
    QCOMPARE(form.selectedNode(), root);
    QVERIFY(root->isExpanded());
    QCOMPARE(root->childCount(), 1);
    // The drive's text is its root without the trailing slash, then its label in lower case, in
    // brackets.
    QCOMPARE(root->child(0)->text(0), QString::fromUtf8(m_fixture->root().chopped(1)) + " [fixture]");
    QCOMPARE(root->child(0)->childCount(), 0);
    QCOMPARE(root->child(0)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QVERIFY(form.reportRows().isEmpty());

    // The summaries are filled; the disk summary waits for a drive.
    QCOMPARE(PartsOf(form).summaryPage->totalPhysicalValue->text(), QStringLiteral("32,768KB"));
    QCOMPARE(PartsOf(form).summaryPage->availablePhysicalValue->text(), QStringLiteral("16,384KB"));
    QCOMPARE(PartsOf(form).summaryPage->osPlatformValue->text(), QStringLiteral("Linux"));
    QCOMPARE(PartsOf(form).summaryPage->processorLevelValue->text(), QStringLiteral("Test CPU"));
    QVERIFY(PartsOf(form).summaryPage->driveTypeValue->text().isEmpty());

    // The report list's columns.
    QHeaderView* header = PartsOf(form).reportList->header();
    QStringList captions;
    for (int c = 0; c < 8; ++c) {
        captions << PartsOf(form).reportList->model()->headerData(c, Qt::Horizontal).toString();
        // Each of the eight columns starts 100 pixels wide.
        QCOMPARE(header->sectionSize(c), 100);
    }
    QCOMPARE(captions, (QStringList{"Name", "Actual size", "Allocated Size", "Efficiency", "Slice", "Version",
                                    "Modified", "Attributes"}));
    // Only the horizontal bits are compared, so any vertical flag in the role does not matter.
    auto alignment = [&](int c) {
        return PartsOf(form).reportList->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>()
            & Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(alignment(0), Qt::AlignLeft);
    QCOMPARE(alignment(2), Qt::AlignRight);
    QCOMPARE(alignment(7), Qt::AlignHCenter);

    QVERIFY(!PartsOf(form).freeSpaceCheckBox->isChecked());
    QVERIFY(!PartsOf(form).megabyteCheckBox->isChecked());
    QCOMPARE(PartsOf(form).megabyteCheckBox->text(), QStringLiteral("Show sizes in megabytes (MB)"));
}

void MainWindowTest::layoutFollowsWindowAndTreePane()
{
    MainWindow& form = openWindow();
    form.resize(700, 500);
    QCoreApplication::processEvents();
    const int clientWidth = form.centralWidget()->width();
    QCOMPARE(PartsOf(form).toolPanel->geometry(), QRect(0, 0, clientWidth, 22));
    // The tree is 3 pixels narrower than its pane, and the pages start where the pane ends.
    QCOMPARE(PartsOf(form).treePane->width(), 217);
    QCOMPARE(PartsOf(form).folderTree->width(), 214);
    QCOMPARE(PartsOf(form).pages->x(), 217);
    QCOMPARE(PartsOf(form).pages->width(), clientWidth - 214); // 3 pixels past the edge, clipped
    QCOMPARE(PartsOf(form).sortStatus->height(), 17);
    // The sort status sits on the client area's last line.
    QCOMPARE(PartsOf(form).sortStatus->geometry().bottom(), form.centralWidget()->height() - 1);
    QCOMPARE(PartsOf(form).statusLine->height(), 19);

    // What the splitter does: the pane grows, the pages follow.
    PartsOf(form).treePane->resize(PartsOf(form).treePane->width() + 50, PartsOf(form).treePane->height());
    // Widening the pane by 50 moves the rest by 50: the tree becomes 264 wide, the pages start at
    // 267, and they still end 3 pixels past the edge.
    QCOMPARE(PartsOf(form).folderTree->width(), 264);
    QCOMPARE(PartsOf(form).pages->x(), 267);
    QCOMPARE(PartsOf(form).pages->width(), clientWidth - 264);
}

void MainWindowTest::selectingDriveLoadsFoldersAndScans()
{
    MainWindow& form = openWindow();
    selectDrive();
    QTreeWidgetItem* drive = driveNode();
    // Folders are sorted without regard to case, with the dot folder first.
    QCOMPARE(childTexts(drive), (QStringList{".hidden", "Alpha", "beta", "gamma"}));
    QCOMPARE(form.selectedNodeLevel(), 1);
    QCOMPARE(form.selectedNodePath(), m_fixture->root());

    const QString root = QString::fromUtf8(m_fixture->root());
    QCOMPARE(PartsOf(form).summaryPage->drivePathValue->text(), root);
    QCOMPARE(PartsOf(form).summaryPage->driveTypeValue->text(), QStringLiteral("Fixed drive"));
    QVERIFY(PartsOf(form).summaryPage->clusterSizeValue->text().endsWith(QStringLiteral(" bytes")));
    QVERIFY(PartsOf(form).summaryPage->totalBytesValue->text().endsWith(QStringLiteral("KB")));
    QVERIFY(form.driveGeometry().clusterSize > 0);

    // Five rows: the four folders and top.txt. The actual size is 10000 + 5000 + 3000 = 18000
    // bytes, about 17.6 KiB, shown as 18KB.
    QCOMPARE(form.reportRows().size(), 5);
    QVERIFY(PartsOf(form).statusLine->simpleText().startsWith(QStringLiteral("5 items in ") + root + "; actual size 18KB"));
    // Display order: allocated size, largest first.
    QCOMPARE(form.reportRows().front().name(), QStringLiteral("gamma"));
    QCOMPARE(PartsOf(form).reportList->model()->rowCount(), 5);
    // The scan has ended: no busy cursor and no busy state are left behind.
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(!form.isBusy());

    // Selecting the drive again rescans but adds no nodes.
    PartsOf(form).folderTree->setCurrentItem(PartsOf(form).folderTree->topLevelItem(0));
    QVERIFY(ScanDone(form));
    // "My Computer" has no report: the drive's rows and summary go.
    QVERIFY(form.reportRows().isEmpty());
    QCOMPARE(PartsOf(form).statusLine->simpleText(), QString());
    selectDrive();
    // Still four children, not eight.
    QCOMPARE(drive->childCount(), 4);
}

void MainWindowTest::smallestWindowKeepsPagesLegible()
{
    MainWindow& form = openWindow();
    QCOMPARE(form.size(), QSize(600, 445)); // the first size is as it was
    // At the first size every tab shows whole, without scroll arrows.
    const QTabBar* tabs = PartsOf(form).pages->tabBar();
    int tabsWidth = 0;
    for (int i = 0; i < tabs->count(); ++i)
        tabsWidth += tabs->tabRect(i).width();
    QVERIFY2(tabsWidth <= PartsOf(form).pages->width(), qPrintable(QString("%1 > %2").arg(tabsWidth).arg(PartsOf(form).pages->width())));
    QVERIFY(tabs->tabRect(0).left() >= 0);
    // Asked for 150 × 100, the window stops at its minimum size, which lies between that and the
    // first size.
    form.resize(150, 100);
    QCoreApplication::processEvents();
    QVERIFY(form.width() > 150 && form.height() > 100);
    QCOMPARE(form.size(), form.minimumSize());
    QVERIFY(form.width() <= 600 && form.height() <= 445);

    // Every tab shows, none behind scroll arrows.
    QVERIFY(tabs->tabRect(tabs->count() - 1).right() < tabs->width());
    // The Summary's groups stand one under the other, all on the page.
    PartsOf(form).pages->setCurrentWidget(PartsOf(form).summaryPage);
    QCoreApplication::processEvents();
    const QRect disk = PartsOf(form).summaryPage->diskGroup->geometry();
    const QRect system = PartsOf(form).summaryPage->systemGroup->geometry();
    const QRect memory = PartsOf(form).summaryPage->memoryGroup->geometry();
    // The three groups stand in order, disk, system, memory, without overlap, and the page ends
    // above the status line.
    QVERIFY(disk.bottom() < system.top());
    QVERIFY(system.bottom() < memory.top());
    QVERIFY(memory.bottom() < PartsOf(form).summaryPage->height());
    QVERIFY(PartsOf(form).summaryPage->mapTo(&form, QPoint(0, PartsOf(form).summaryPage->height())).y() <= PartsOf(form).statusLine->mapTo(&form, QPoint()).y());
}

void MainWindowTest::selectingFolderShowsItsOwnDrive()
{
    // A folder selected before any drive (as `trovalix PATH` does) has the
    // summary and the chart of the drive that holds it.
    MainWindow& form = openWindow();
    // The path ends in a slash, as each node path in these tests does.
    form.selectFolderPath(m_fixture->root() + "gamma/");
    QVERIFY(ScanDone(form));
    QCOMPARE(form.selectedNodePath(), m_fixture->root() + "gamma/");
    QCOMPARE(PartsOf(form).summaryPage->drivePathValue->text(), QString::fromUtf8(m_fixture->root()));
    QCOMPARE(PartsOf(form).summaryPage->driveTypeValue->text(), QStringLiteral("Fixed drive"));
    QVERIFY(PartsOf(form).summaryPage->clusterSizeValue->text().endsWith(QStringLiteral(" bytes")));
    QVERIFY(form.driveGeometry().clusterSize > 0);
    QCOMPARE(rowNames(form), QStringList{"inner"});
    // 10000 bytes show as 10KB with 12KB allocated; 10000 of 12 × 1024 = 12288 bytes is 81.4%,
    // shown as 81%.
    QCOMPARE(PartsOf(form).statusLine->simpleText(),
             QStringLiteral("1 items in %1gamma/; actual size 10KB; allocated size 12KB; efficiency 81%")
                 .arg(QString::fromUtf8(m_fixture->root())));
    // The drive's node now holds gamma, and gamma holds its one sub-folder.
    QCOMPARE(childTexts(childNamed(driveNode(), "gamma")), QStringList{"inner"});

    // Each selection asks again: what was shown is replaced.
    PartsOf(form).summaryPage->driveTypeValue->setText(QStringLiteral("marker"));
    PartsOf(form).folderTree->setCurrentItem(childNamed(driveNode(), "beta"));
    QVERIFY(ScanDone(form));
    QCOMPARE(PartsOf(form).summaryPage->driveTypeValue->text(), QStringLiteral("Fixed drive"));
}

void MainWindowTest::folderOnAnotherFileSystemHasItsFigures()
{
    // Drive A is the fixture; drive B a folder in shared memory, when that is
    // a file system of its own here.
    QTemporaryDir other(QStringLiteral("/dev/shm/trovalix-XXXXXX"));
    // A second device is needed. The test skips if the folder cannot be made, if stat fails on
    // either root, or if both roots share st_dev.
    struct stat a {}, b {};
    if (!other.isValid() || ::stat(m_fixture->root().constData(), &a) != 0
        || ::stat(QFile::encodeName(other.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
        QSKIP("no second file system to scan");
    const QByteArray rootB = QFile::encodeName(other.path()) + '/';
    QVERIFY(QDir().mkpath(other.path() + QStringLiteral("/sub/deeper")));
    m_drives.push_back({rootB, QStringLiteral("B"), RamDiskDrive});
    DriveGeometry expected;
    // The expected figures come from QueryDriveGeometry on B's root.
    QVERIFY(QueryDriveGeometry(rootB, expected));

    MainWindow& form = openWindow();
    // Drive A is selected first, so B's figures must replace A's rather than fill an empty
    // summary.
    selectDrive();
    form.selectFolderPath(rootB + "sub/");
    QVERIFY(ScanDone(form));
    QCOMPARE(form.selectedNodePath(), rootB + "sub/");
    QCOMPARE(PartsOf(form).summaryPage->drivePathValue->text(), QString::fromUtf8(rootB));
    QCOMPARE(PartsOf(form).summaryPage->driveTypeValue->text(), QStringLiteral("RAM Disk"));
    QCOMPARE(form.driveGeometry().totalBytes, expected.totalBytes);
    QCOMPARE(form.driveGeometry().clusterSize, expected.clusterSize);
    QCOMPARE(rowNames(form), QStringList{"deeper"});
}

void MainWindowTest::expandingLoadsOneLevelAhead()
{
    MainWindow& form = openWindow();
    selectDrive();
    PartsOf(form).statusLine->setSimpleText(QStringLiteral("before"));
    QTreeWidgetItem* drive = driveNode();
    // Selecting the drive loaded only the drive's own children; gamma has none yet.
    QCOMPARE(childNamed(drive, "gamma")->childCount(), 0);
    drive->setExpanded(true);
    QVERIFY(ScanDone(form)); // the folders are listed by a job
    QCOMPARE(childTexts(childNamed(drive, "gamma")), QStringList{"inner"});
    QCOMPARE(childNamed(drive, "Alpha")->childCount(), 0); // no subfolders: no expand button
    QCOMPARE(childNamed(drive, "beta")->childCount(), 0);
    // Expanding lists folders without scanning, so the status text stays.
    QCOMPARE(PartsOf(form).statusLine->simpleText(), QStringLiteral("before"));
    // Expanding again adds nothing twice.
    drive->setExpanded(false);
    drive->setExpanded(true);
    QVERIFY(ScanDone(form));
    // After a collapse and a second expand, gamma keeps its single child.
    QCOMPARE(childNamed(drive, "gamma")->childCount(), 1);
}

void MainWindowTest::expandingDriveDoesNotScan()
{
    // A second drive whose root is a folder with no sub-folders. It also shows up as a folder of
    // the fixture drive.
    const QByteArray empty = m_fixture->root() + "empty/";
    QVERIFY(QDir().mkpath(QString::fromUtf8(empty)));
    m_drives.push_back({empty, QStringLiteral("empty"), FixedDrive});
    MainWindow& form = openWindow();
    QTreeWidgetItem* root = PartsOf(form).folderTree->topLevelItem(0);
    PartsOf(form).statusLine->setSimpleText(QStringLiteral("before"));
    // Opened by its button, as a user does.
    QTreeWidgetItem* drive = driveNode();
    const QRect row = PartsOf(form).folderTree->visualItemRect(drive);
    // Half an indentation left of the row is the branch button.
    QTest::mouseClick(PartsOf(form).folderTree->viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - PartsOf(form).folderTree->indentation() / 2, row.center().y()));
    QVERIFY(drive->isExpanded());
    QVERIFY(ScanDone(form));
    QCOMPARE(childTexts(drive), (QStringList{".hidden", "Alpha", "beta", "empty", "gamma"}));
    // One level ahead: the folders with folders of their own can be opened in turn.
    QCOMPARE(childTexts(childNamed(drive, "gamma")), QStringList{"inner"});
    QCOMPARE(childNamed(drive, "beta")->childCount(), 0);
    // Nothing was scanned: "My Computer" is still selected, without a report.
    QCOMPARE(form.selectedNode(), root);
    QVERIFY(form.reportRows().isEmpty());
    QCOMPARE(PartsOf(form).statusLine->simpleText(), QStringLiteral("before"));
    QVERIFY(PartsOf(form).summaryPage->driveTypeValue->text().isEmpty());
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // A drive without folders loses its button once opened.
    QTreeWidgetItem* bare = root->child(1);
    bare->setExpanded(true);
    QVERIFY(ScanDone(form));
    QCOMPARE(bare->childCount(), 0);
    // The indicator policy switches, so the button goes once nothing was found.
    QCOMPARE(bare->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);

    // Selecting the opened drive afterwards keeps its nodes, once each.
    PartsOf(form).folderTree->setCurrentItem(drive);
    QVERIFY(ScanDone(form));
    QCOMPARE(childTexts(drive), (QStringList{".hidden", "Alpha", "beta", "empty", "gamma"}));
    QCOMPARE(childNamed(drive, "gamma")->childCount(), 1);
}

void MainWindowTest::treeFollowsFoldersMadeAndDeleted()
{
    MainWindow& form = openWindow();
    selectDrive();
    QTreeWidgetItem* drive = driveNode();
    PartsOf(form).folderTree->setCurrentItem(childNamed(drive, "gamma"));
    QVERIFY(ScanDone(form));
    // The node is fetched again after the scan; later reloads are expected to keep this same
    // pointer.
    QTreeWidgetItem* gamma = childNamed(drive, "gamma");
    QVERIFY(drive->isExpanded());
    gamma->setExpanded(true);
    QVERIFY(ScanDone(form));

    // Made and deleted outside: selecting the drive again brings the tree up to date.
    QVERIFY(QDir(QString::fromUtf8(m_fixture->path("beta"))).removeRecursively());
    m_fixture->mkdir("zeta");
    m_fixture->mkdir("Beta2");
    PartsOf(form).folderTree->setCurrentItem(drive);
    QVERIFY(ScanDone(form));
    QCOMPARE(childTexts(drive), (QStringList{".hidden", "Alpha", "Beta2", "gamma", "zeta"}));
    // Rows come in size order, so they are sorted here before comparing.
    QStringList names = rowNames(form);
    names.sort();
    QCOMPARE(names, (QStringList{".hidden", "Alpha", "Beta2", "gamma", "top.txt", "zeta"}));
    // The nodes that stay are the same, opened as they were.
    QCOMPARE(childNamed(drive, "gamma"), gamma);
    QVERIFY(gamma->isExpanded());
    QCOMPARE(childTexts(gamma), QStringList{"inner"});
    QCOMPARE(form.selectedNode(), drive);

    // F5 on a folder does the same for its sub-folders, and it stays selected.
    PartsOf(form).folderTree->setCurrentItem(gamma);
    QVERIFY(ScanDone(form));
    // gamma gains another and loses inner on disk; F5 on the tree then refreshes the selected
    // folder.
    m_fixture->mkdir("gamma/another");
    QVERIFY(QDir(QString::fromUtf8(m_fixture->path("gamma/inner"))).removeRecursively());
    QTest::keyClick(PartsOf(form).folderTree, Qt::Key_F5);
    QVERIFY(ScanDone(form));
    QCOMPARE(childTexts(gamma), QStringList{"another"});
    QCOMPARE(rowNames(form), QStringList{"another"});
    QCOMPARE(form.selectedNode(), gamma);

    // Drilling into a new folder's row reaches its node.
    PartsOf(form).folderTree->setCurrentItem(drive);
    QVERIFY(ScanDone(form));
    doubleClickRow(rowIndex(form, "zeta"));
    QCOMPARE(form.selectedNodePath(), m_fixture->root() + "zeta/");
}

void MainWindowTest::columnClickSortsAndWritesStatus()
{
    MainWindow& form = openWindow();
    selectDrive();
    PartsOf(form).pages->setCurrentIndex(0);
    QHeaderView* header = PartsOf(form).reportList->header();
    auto clickHeading = [&](int column) {
        // The middle of the column's heading, in the header viewport's coordinates.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    // top.txt is selected first, so the selection can be followed through the sorts.
    form.selectReportRow(rowIndex(form, "top.txt"));

    clickHeading(0);
    QCOMPARE(PartsOf(form).sortStatus->text(), QStringLiteral(" Items sorted by Name (ascending)"));
    QCOMPARE(form.sortState(), (SortState{0, true}));
    QCOMPARE(rowNames(form), (QStringList{".hidden", "Alpha", "beta", "gamma", "top.txt"}));
    // Sorted by name ascending, top.txt ends last at row 4.
    QCOMPARE(PartsOf(form).reportList->selectedRow(), 4); // the selected row stays selected

    clickHeading(0);
    QCOMPARE(PartsOf(form).sortStatus->text(), QStringLiteral(" Items sorted by Name (descending)"));
    // A second click on the same heading reverses the order.
    QCOMPARE(rowNames(form), (QStringList{"top.txt", "gamma", "beta", "Alpha", ".hidden"}));

    clickHeading(1); // another column: ascending, whatever the direction was
    QCOMPARE(PartsOf(form).sortStatus->text(), QStringLiteral(" Items sorted by Actual size (ascending)"));
    // Ascending by actual size, gamma comes last with its 10000 bytes.
    QCOMPARE(form.reportRows().back().name(), QStringLiteral("gamma"));

    // An empty report can be sorted too: only the status changes.
    PartsOf(form).folderTree->setCurrentItem(childNamed(driveNode(), "Alpha"));
    QVERIFY(ScanDone(form));
    // Alpha holds nothing, so the report has no rows.
    QVERIFY(form.reportRows().isEmpty());
    clickHeading(6);
    QCOMPARE(PartsOf(form).sortStatus->text(), QStringLiteral(" Items sorted by Modified (ascending)"));
}

void MainWindowTest::doubleClickDrillsDown()
{
    MainWindow& form = openWindow();
    selectDrive();
    doubleClickRow(rowIndex(form, "gamma"));
    QTreeWidgetItem* gamma = childNamed(driveNode(), "gamma");
    QCOMPARE(form.selectedNode(), gamma);
    QVERIFY(driveNode()->isExpanded());
    QCOMPARE(rowNames(form), QStringList{"inner"});

    doubleClickRow(0);
    QCOMPARE(form.selectedNodeText(), QStringLiteral("inner"));
    QCOMPARE(form.selectedNodePath(), m_fixture->root() + "gamma/inner/");
    QCOMPARE(rowNames(form), (QStringList{"data.bin", "deep"}));
}

void MainWindowTest::doubleClickIgnoresFilesAndSummaryRows()
{
    m_fixture->mkdir("(Files)"); // a real folder with a summary row's name
    MainWindow& form = openWindow();
    // Turned on before the scan, so the files are gathered into a summary row.
    PartsOf(form).filesRowCheckBox->setChecked(true);
    selectDrive();
    // The files are gathered in the summary row; the real folder has a row of its own.
    QCOMPARE(rowNames(form).count(QStringLiteral("(Files)")), 2);
    int summaryRow = -1;
    // The summary row is the "(Files)" row whose Modified text is empty.
    for (int i = 0; i < form.reportRows().size(); ++i)
        if (form.reportRows()[i].name() == "(Files)" && ShownText(form.reportRows()[i], ModifiedColumn).isEmpty())
            summaryRow = i;
    QVERIFY(summaryRow >= 0);
    doubleClickRow(summaryRow);
    // Double-clicking the summary row leaves the drive selected.
    QCOMPARE(form.selectedNode(), driveNode());

    PartsOf(form).filesRowCheckBox->setChecked(false);
    // Turning the files row off takes effect with the refresh. top.txt then has its own row, and
    // double-clicking it also leaves the drive selected.
    PartsOf(form).refreshButton->click();
    QVERIFY(ScanDone(form));
    doubleClickRow(rowIndex(form, "top.txt"));
    QCOMPARE(form.selectedNode(), driveNode());

    // A folder made after its parent's nodes were loaded gets a node with the
    // refresh that shows its row, and its row opens it.
    m_fixture->mkdir("late");
    PartsOf(form).refreshButton->click();
    QVERIFY(ScanDone(form));
    QVERIFY(rowNames(form).contains("late"));
    doubleClickRow(rowIndex(form, "late"));
    QCOMPARE(form.selectedNodePath(), m_fixture->root() + "late/");
}

void MainWindowTest::refreshWithoutNodeOnlyRefreshesMemory()
{
    MainWindow& form = openWindow();
    selectDrive();
    const QString status = PartsOf(form).statusLine->simpleText();
    const int rows = static_cast<int>(form.reportRows().size());
    // With no node selected, the refresh has no folder to scan.
    PartsOf(form).folderTree->setCurrentItem(nullptr);
    QVERIFY(ScanDone(form));
    QCOMPARE(form.selectedNode(), nullptr);
    m_physical = 67108864;
    PartsOf(form).refreshButton->click();
    QVERIFY(ScanDone(form));
    // m_physical was raised to 67108864 bytes, 65,536KB, and the refresh read it. The status and
    // the rows are left as they were.
    QCOMPARE(PartsOf(form).summaryPage->totalPhysicalValue->text(), QStringLiteral("65,536KB"));
    QCOMPARE(PartsOf(form).statusLine->simpleText(), status);
    QCOMPARE(form.reportRows().size(), rows);
}

void MainWindowTest::megabyteSwitchTakesEffectOnRefresh()
{
    m_fixture->file("big.bin", 3 * 1048576);
    MainWindow& form = openWindow();
    selectDrive();
    const QString before = listText(form, 0, ActualSizeColumn);
    // 3 × 1048576 bytes / 1024 = 3,072KB; big.bin is the largest file, so it is row 0.
    QCOMPARE(before, QStringLiteral("3,072KB"));

    PartsOf(form).megabyteCheckBox->click();
    QCOMPARE(form.displayUnit(), DisplayUnit::megabytes());
    QCOMPARE(listText(form, 0, ActualSizeColumn), before); // nothing redrawn yet
    QCOMPARE(PartsOf(form).summaryPage->totalPhysicalValue->text(), QStringLiteral("32,768KB"));
    // Emitting timeout by name makes the summary redraw at once in megabytes: 32,768KB becomes
    // 32MB.
    QMetaObject::invokeMethod(PartsOf(form).memoryTimer, "timeout"); // the next tick
    QCOMPARE(PartsOf(form).summaryPage->totalPhysicalValue->text(), QStringLiteral("32MB"));

    PartsOf(form).refreshButton->click();
    QVERIFY(ScanDone(form));
    // The refresh rebuilds the rows: 3,072KB becomes 3MB.
    QCOMPARE(listText(form, 0, ActualSizeColumn), QStringLiteral("3MB"));
    QVERIFY(PartsOf(form).summaryPage->totalBytesValue->text().endsWith(QStringLiteral("MB")));

    // Set by the program, the state switches the unit as well.
    PartsOf(form).megabyteCheckBox->setChecked(false);
    QCOMPARE(form.displayUnit(), DisplayUnit::kilobytes());
}

void MainWindowTest::unreadableFolderSaysSo()
{
    // An unreadable folder is needed, so the test skips where permission checks cannot be made to
    // apply.
    if (!DropPermissionOverride())
        QSKIP("cannot make folders unreadable here");
    m_fixture->mkdir("locked");
    m_fixture->mkdir("locked/inside");
    // Mode 0 makes locked unreadable; the folder inside it exists but cannot be listed.
    m_fixture->chmod("locked", 0);
    MainWindow& form = openWindow();
    PartsOf(form).filesRowCheckBox->setChecked(true);
    selectDrive();
    QTreeWidgetItem* locked = childNamed(driveNode(), "locked");
    QVERIFY(locked);
    PartsOf(form).folderTree->setCurrentItem(locked);
    QVERIFY(ScanDone(form));
    // Permissions are restored once the scan is done; the checks after this read only what the
    // window kept.
    m_fixture->chmod("locked", 0755);
    QCOMPARE(locked->childCount(), 0);
    QVERIFY(form.reportRows().isEmpty()); // not even "(Files)"
    // Not an empty folder: the status line says what went wrong, with the mark.
    QCOMPARE(PartsOf(form).statusLine->simpleText(),
             QStringLiteral("cannot read '%1locked': Permission denied").arg(QString::fromUtf8(m_fixture->root())));
    QVERIFY(!PartsOf(form).statusLine->unreadMark()->isHidden());
    // One unread folder is counted, and the save button is off for the failed report.
    QCOMPARE(PartsOf(form).statusLine->unread().count, 1u);
    QVERIFY(!PartsOf(form).saveButton->isEnabled());
}

void MainWindowTest::vanishedFolderSaysSo()
{
    MainWindow& form = openWindow();
    selectDrive();
    QTreeWidgetItem* beta = childNamed(driveNode(), "beta");
    // The node stays after its folder is deleted outside the program.
    QVERIFY(QDir(QString::fromUtf8(m_fixture->path("beta"))).removeRecursively());
    const QString gone = QStringLiteral("cannot read '%1beta': No such file or directory")
                             .arg(QString::fromUtf8(m_fixture->root()));
    // By a click, and again by F5.
    PartsOf(form).folderTree->setCurrentItem(beta);
    QVERIFY(ScanDone(form));
    QCOMPARE(PartsOf(form).statusLine->simpleText(), gone);
    // The selection records the failure as its Unreadable phase.
    QCOMPARE(form.selection().phase(), SelectionState::Phase::Unreadable);
    QVERIFY(!PartsOf(form).statusLine->unreadMark()->isHidden());
    QVERIFY(form.reportRows().isEmpty());
    // The folder's drive still has its figures.
    QCOMPARE(PartsOf(form).summaryPage->driveTypeValue->text(), QStringLiteral("Fixed drive"));
    // A marker, so that the F5 rescan is seen to write the message again.
    PartsOf(form).statusLine->setSimpleText(QStringLiteral("before"));
    QTest::keyClick(PartsOf(form).folderTree, Qt::Key_F5);
    QVERIFY(ScanDone(form));
    QCOMPARE(PartsOf(form).statusLine->simpleText(), gone);
    QVERIFY(!PartsOf(form).statusLine->unreadMark()->isHidden());

    // A folder that can be read again takes the mark away.
    PartsOf(form).folderTree->setCurrentItem(childNamed(driveNode(), "gamma"));
    QVERIFY(ScanDone(form));
    // gamma reads fine: one item, and the mark hides.
    QVERIFY(PartsOf(form).statusLine->simpleText().startsWith(QStringLiteral("1 items in ")));
    QVERIFY(PartsOf(form).statusLine->unreadMark()->isHidden());
}

void MainWindowTest::unavailableDriveShowsUnavailable()
{
    const QByteArray gone = m_fixture->root() + "no-such-mount/";
    // A second drive whose root does not exist.
    m_drives.push_back({gone, QStringLiteral("gone"), RemoteDrive});
    MainWindow& form = openWindow();
    selectDrive();
    // The first drive's figures load first, so the unavailable drive must clear them back to zero.
    QVERIFY(form.driveGeometry().clusterSize > 0);
    PartsOf(form).folderTree->setCurrentItem(PartsOf(form).folderTree->topLevelItem(0)->child(1));
    QVERIFY(ScanDone(form));
    QCOMPARE(form.driveGeometry().clusterSize, 0.0L);
    QCOMPARE(PartsOf(form).summaryPage->drivePathValue->text(), QString::fromUtf8(gone));
    QCOMPARE(PartsOf(form).summaryPage->driveTypeValue->text(), QStringLiteral("Unavailable"));
    // The four figure labels are empty, with nothing left over from the first drive.
    for (QLabel* label : {PartsOf(form).summaryPage->clusterSizeValue, PartsOf(form).summaryPage->totalBytesValue,
                          PartsOf(form).summaryPage->usedBytesValue, PartsOf(form).summaryPage->freeBytesValue})
        QVERIFY(label->text().isEmpty());
    QVERIFY(form.reportRows().isEmpty());
    // The message names the root without its trailing slash.
    QCOMPARE(PartsOf(form).statusLine->simpleText(),
             QStringLiteral("cannot read '%1': No such file or directory").arg(QString::fromUtf8(gone.chopped(1))));
}

void MainWindowTest::folderWithInvalidUtf8Name()
{
    // A lone 0xE9 byte is not valid UTF-8, so the shown name differs from the bytes on disk and
    // the row is found by rawName.
    const QByteArray name("caf\xe9");
    m_fixture->mkdir(name);
    m_fixture->mkdir(name + "/sub");
    m_fixture->file(name + "/sub/x.bin", 2048);
    MainWindow& form = openWindow();
    selectDrive();
    int row = -1;
    for (int i = 0; i < form.reportRows().size(); ++i)
        if (form.reportRows()[i].rawName == name)
            row = i;
    QVERIFY(row >= 0);
    doubleClickRow(row);
    // The node path keeps the raw bytes, so drilling down reaches the real folder.
    QCOMPARE(form.selectedNodePath(), m_fixture->root() + name + '/');
    QCOMPARE(rowNames(form), QStringList{"sub"});
    // 2048 bytes = 2KB.
    QCOMPARE(listText(form, 0, ActualSizeColumn), QStringLiteral("2KB"));
}

void MainWindowTest::chartButtonsAreExclusive()
{
    MainWindow& form = openWindow();
    QTest::mouseClick(PartsOf(form).pieButton, Qt::LeftButton);
    QVERIFY(PartsOf(form).pieButton->isChecked());
    QVERIFY(!PartsOf(form).barButton->isChecked());
    QTest::mouseClick(PartsOf(form).pieButton, Qt::LeftButton); // pressing the down one keeps it down
    QVERIFY(PartsOf(form).pieButton->isChecked());
    QTest::mouseClick(PartsOf(form).barButton, Qt::LeftButton);
    QVERIFY(PartsOf(form).barButton->isChecked());
    QVERIFY(!PartsOf(form).pieButton->isChecked());
}

void MainWindowTest::linksOpenTheMakersPages()
{
    UrlCatcher catcher;
    // https links go to the catcher's open slot instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    MainWindow& form = openWindow();
    PartsOf(form).pages->setCurrentIndex(4);
    for (ClickableLabel* link : {PartsOf(form).aboutPage->productPageLink, PartsOf(form).aboutPage->makerSiteLink, PartsOf(form).aboutPage->makerNamePicture, PartsOf(form).aboutPage->softwareToolsPicture,
                                 PartsOf(form).aboutPage->servicesPicture})
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(2, 2));
    // Unset before any check, so a failing compare cannot leave the handler in place.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(catcher.urls.size(), 5);
    // The first link opens the product page; the other four all open the maker's site.
    QCOMPARE(catcher.urls[0].toString(), AboutSheet::productPageAddress());
    QVERIFY(catcher.urls[0].path().endsWith(QStringLiteral("/trovalix/")));
    for (int i = 1; i < 5; ++i)
        QCOMPARE(catcher.urls[i].toString(), AboutSheet::makerSiteAddress());
    QCOMPARE(PartsOf(form).aboutPage->productPageLink->toolTip(), QStringLiteral("Click to visit the web site"));
}

void MainWindowTest::versionColumnShowsProductVersions()
{
    // app.exe is in the PE32+ format with its ProductVersion under 040904E4; lib.dll is in PE32
    // with it under 040904B0.
    m_fixture->write("app.exe", BuildVersionedPe(PeFormat::Pe32Plus, "040904E4", {{"ProductVersion", "4.00.950"}}));
    m_fixture->write("lib.dll", BuildVersionedPe(PeFormat::Pe32, "040904B0", {{"ProductVersion", "7.7"}}));
    MainWindow& form = openWindow();
    auto versionCell = [&form](const QString& name) {
        const int row = rowIndex(form, name);
        return PartsOf(form).reportList->model()->index(row, VersionColumn).data().toString();
    };
    selectDrive();
    QCOMPARE(versionCell("app.exe"), QString()); // the option is off by default

    PartsOf(form).versionCheckBox->setChecked(true);
    PartsOf(form).refreshButton->click();
    QVERIFY(ScanDone(form));
    QCOMPARE(versionCell("app.exe"), QStringLiteral("4.00.950"));
    QCOMPARE(versionCell("lib.dll"), QStringLiteral("1.2.0.3")); // no 040904E4 block: the fixed numbers
    // A text file and a folder have no version.
    QCOMPARE(versionCell("top.txt"), QString());
    QCOMPARE(versionCell("gamma"), QString());

    PartsOf(form).versionCheckBox->setChecked(false);
    PartsOf(form).refreshButton->click();
    QVERIFY(ScanDone(form));
    // Turned off again, the option drops the versions at the next refresh.
    QCOMPARE(versionCell("app.exe"), QString());
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
