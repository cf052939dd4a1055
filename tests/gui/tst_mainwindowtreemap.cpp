// The Treemap page in the window: a live scan's and an opened export's whole
// tree, tiles and report rows selecting each other, zooming, the Types table
// and the largest files, and the memory budget of the kept trees.

#include "support/WindowParts.h"
#include "app/pages/LargestFilesList.h"
#include "app/pages/TreemapPage.h"
#include "app/pages/TypesTable.h"
#include "app/window/MainWindow.h"
#include "jobs/ScanJob.h"
#include "report/gui/ReportListView.h"
#include "navigation/gui/TreeNodes.h"
#include "support/Fixture.h"
#include "support/SmallExport.h"
#include "support/KeptTreeFixture.h"
#include "support/RowNames.h"
#include "support/ScanWait.h"
#include "support/TemporarySettings.h"
#include "tree/KeptTreeShelf.h"
#include "treemap/TreemapTiles.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>


class MainWindowTreemapTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void liveScanShowsItsWholeTree();
    void importedExportShowsItsWholeTree();
    void tilesAndRowsSelectEachOther();
    void tilesOfAnImportedExport();
    void zoomInAndOut();
    void typesTableAddsUp();
    void largestFilesAreTheDeepestToo();
    void budgetDropsTheOldestTree();
    void lastResortKeepsFoldersOnly();
    void treemapPageIsRememberedAsTheChart();
    void budgetFromTheSettings_data();
    void budgetFromTheSettings();

private:
    MainWindow& openWindow();
    QTreeWidgetItem* driveNode() { return PartsOf(*m_form).folderTree->topLevelItem(0)->child(0); }
    // Shows the Treemap page and waits until its picture is laid out.
    bool showTreemap();
    TreemapPage& page() { return *PartsOf(*m_form).treemapPage; }
    const TreemapLayout& layout() { return page().view->picture()->layout; }
    // The tile of the entry at `path` (relative to the folder the map shows); -1 for none.
    int tileOf(const QByteArray& path);
    void clickTile(int tile, bool twice = false);
    int rowOf(const QString& name) const { return static_cast<int>(RowNames(m_form->reportRows()).indexOf(name)); }
    QString selectedRowName() const
    {
        const int row = PartsOf(*m_form).reportList->selectedRow();
        return row < 0 ? QString() : RowNames(m_form->reportRows()).value(row);
    }

    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainWindow> m_form;
};

void MainWindowTreemapTest::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_fixture = std::make_unique<Fixture>();
    Fixture& f = *m_fixture;
    f.mkdir("photos");
    f.file("photos/a.jpg", 300000);
    f.mkdir("photos/2001");
    f.file("photos/2001/b.jpg", 200000);
    f.file("photos/2001/c.png", 150000);
    f.mkdir("docs");
    f.file("docs/report.pdf", 120000);
    f.file("docs/notes.txt", 40000);
    f.file("readme", 90000);
    f.file("tool", 60000);
    f.chmod("tool", 0755);
    f.write("scan.json", smallExportText);
}

void MainWindowTreemapTest::cleanup()
{
    m_form.reset();
    QVERIFY(ScanJob::waitForJobs(30000));
    m_fixture.reset();
    m_settings.reset();
}

MainWindow& MainWindowTreemapTest::openWindow()
{
    const Fixture& f = *m_fixture;
    const QVector<DriveEntry> drives{
        {f.root(), DriveNodeText(f.root().chopped(1), FixedDrive, QStringLiteral("Fixture"), {}), FixedDrive}};
    MainWindowSources sources;
    sources.drives = [drives] { return drives; };
    sources.memory = [] { return MemoryFigures{}; };
    sources.system = [] { return SystemFigures{}; };
    m_form = std::make_unique<MainWindow>(sources);
    m_form->resize(900, 600);
    return *m_form;
}

bool MainWindowTreemapTest::showTreemap()
{
    PartsOf(*m_form).pages->setCurrentWidget(PartsOf(*m_form).treemapPage);
    return QTest::qWaitFor([this] { return page().isLaidOut() && !page().isWorking(); }, 30000);
}

int MainWindowTreemapTest::tileOf(const QByteArray& path)
{
    const TreemapPicture* picture = page().view->picture();
    for (size_t i = 0; picture && i < layout().tiles.size(); ++i)
        if (layout().tiles[i].kind != TreemapTile::merged && TilePath(*picture->tree, layout(), int(i)) == path)
            return int(i);
    return -1;
}

void MainWindowTreemapTest::clickTile(int tile, bool twice)
{
    const QPoint centre = page().view->tileRect(tile).center().toPoint();
    if (twice)
        QTest::mouseDClick(page().view, Qt::LeftButton, Qt::NoModifier, centre);
    else
        QTest::mouseClick(page().view, Qt::LeftButton, Qt::NoModifier, centre);
}

void MainWindowTreemapTest::liveScanShowsItsWholeTree()
{
    MainWindow& form = openWindow();
    PartsOf(form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(form));
    QVERIFY(showTreemap());
    QCOMPARE(page().path(), m_fixture->root());

    // Every file, however deep, has a tile of its own (none is small here).
    for (const QByteArray& path : {"photos/a.jpg", "photos/2001/b.jpg", "photos/2001/c.png", "docs/report.pdf",
                                   "docs/notes.txt", "readme", "tool", "scan.json"})
        QVERIFY2(tileOf(path) >= 0, path.constData());
    // The map's whole is the report's: the folder's allocated size.
    long double allocated = 0;
    for (const ReportRow& row : form.reportRows())
        allocated += row.allocatedBytes();
    QCOMPARE(static_cast<long double>(layout().total), allocated);
    // Tiles lie inside the view and the top ones fill it.
    double area = 0;
    const QRectF bounds(QPointF(0, 0), QSizeF(page().view->size()));
    for (const TreemapTile& t : layout().tiles) {
        QVERIFY(bounds.adjusted(-0.01, -0.01, 0.01, 0.01).contains(t.rect));
        if (t.depth == 0)
            area += t.rect.width() * t.rect.height();
    }
    QVERIFY(std::abs(area - bounds.width() * bounds.height()) < 1);
    // Hovering tells the path, size and type.
    const QString text = page().tileText(tileOf("photos/2001/b.jpg"));
    QVERIFY2(text.startsWith(QString::fromUtf8(m_fixture->path("photos/2001/b.jpg")) + '\n'), qPrintable(text));
    QVERIFY2(text.endsWith("\nImages"), qPrintable(text));
    QVERIFY2(page().tileText(tileOf("tool")).endsWith("\nLibraries and programs"), qPrintable(page().tileText(tileOf("tool"))));
    QVERIFY(page().tileText(tileOf("photos")).endsWith("\nFolder"));

    // A sub-folder selected in the tree shows its own subtree.
    PartsOf(form).folderTree->setCurrentItem(ChildNamed(driveNode(), "photos"));
    QVERIFY(ScanDone(form));
    QVERIFY(showTreemap());
    QCOMPARE(page().path(), m_fixture->path("photos/"));
    QVERIFY(tileOf("2001/c.png") >= 0);
    QCOMPARE(tileOf("readme"), -1);
}

void MainWindowTreemapTest::importedExportShowsItsWholeTree()
{
    MainWindow& form = openWindow();
    form.importScan(m_fixture->path("scan.json"));
    QVERIFY(ScanDone(form));
    QVERIFY(form.importOf(form.selectedNode()));
    QVERIFY(showTreemap());
    QCOMPARE(page().path(), QByteArray("/srv/data/"));
    // 300,032 + 200,192 + 1,024 bytes in 512-byte clusters, as the report has them.
    QCOMPARE(layout().total, uint64_t(501248));
    QCOMPARE(page().tileText(tileOf("photos/2001/b.jpg")).section('\n', 0, 0), QString("/srv/data/photos/2001/b.jpg"));
    QCOMPARE(tileOf("empty"), -1); // nothing to show of an empty folder

    // Its sub-folders show from the same tree, without a walk.
    const KeptTree* tree = page().tree();
    PartsOf(form).folderTree->setCurrentItem(ChildNamed(form.selectedNode(), "photos"));
    QVERIFY(ScanDone(form));
    QVERIFY(showTreemap());
    QCOMPARE(page().tree(), tree);
    QCOMPARE(page().path(), QByteArray("/srv/data/photos/"));
    QVERIFY(tileOf("a.jpg") >= 0);

    // Closing the export lets its tree go.
    const size_t kept = form.keptTrees().count();
    QTreeWidgetItem* root = PartsOf(form).folderTree->topLevelItem(0);
    QTreeWidgetItem* node = root->child(root->childCount() - 1);
    QVERIFY(form.isImportNode(node));
    form.closeImport(node);
    QCOMPARE(form.keptTrees().count(), kept - 1);
    QVERIFY(!page().tree());
}

void MainWindowTreemapTest::tilesAndRowsSelectEachOther()
{
    MainWindow& form = openWindow();
    PartsOf(form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(form));
    QVERIFY(showTreemap());
    const TreemapPicture* picture = page().view->picture();

    // A tile of the folder's own file selects its row.
    clickTile(tileOf("readme"));
    QCOMPARE(selectedRowName(), QString("readme"));
    QCOMPARE(form.selectedNode(), driveNode());

    // A tile deep inside selects its folder's node in the tree, and its row in
    // that folder's report; the map keeps showing what it showed, the tile framed.
    QTreeWidgetItem* photos = ChildNamed(driveNode(), "photos");
    const int deep = tileOf("photos/2001/b.jpg");
    clickTile(deep);
    QVERIFY(QTest::qWaitFor([&] { return form.selectedNodePath() == m_fixture->path("photos/2001/"); }, 30000));
    QVERIFY(ScanDone(form));
    QCOMPARE(form.selectedNode(), ChildNamed(photos, "2001"));
    QCOMPARE(selectedRowName(), QString("b.jpg"));
    QCOMPARE(page().path(), m_fixture->root());
    QCOMPARE(page().view->picture(), picture); // not laid out again
    QCOMPARE(page().view->selectedTile(), deep);
    // That folder's rows frame their tiles in the map of the folder holding it.
    form.selectReportRow(rowOf("c.png"));
    QCOMPARE(page().view->selectedTile(), tileOf("photos/2001/c.png"));

    // A tile in another folder moves there; one in the folder selected stays.
    clickTile(tileOf("docs/notes.txt"));
    QVERIFY(QTest::qWaitFor([&] { return form.selectedNodePath() == m_fixture->path("docs/"); }, 30000));
    QVERIFY(ScanDone(form));
    QCOMPARE(selectedRowName(), QString("notes.txt"));
    clickTile(tileOf("docs/report.pdf"));
    QCOMPARE(selectedRowName(), QString("report.pdf"));
    QCOMPARE(form.selectedNode(), ChildNamed(driveNode(), "docs"));
    QCOMPARE(page().view->picture(), picture);

    // Back to a file of the folder the map shows: its node and row again.
    clickTile(tileOf("tool"));
    QVERIFY(QTest::qWaitFor([&] { return form.selectedNode() == driveNode(); }, 30000));
    QVERIFY(ScanDone(form));
    QCOMPARE(selectedRowName(), QString("tool"));
    QVERIFY(showTreemap()); // its walk kept a new tree: drawn afresh, the row's tile framed
    QCOMPARE(page().path(), m_fixture->root());
    QCOMPARE(page().view->selectedTile(), tileOf("tool"));

    // Selecting a row frames its tile.
    form.selectReportRow(rowOf("docs"));
    QCOMPARE(page().view->selectedTile(), tileOf("docs"));
    form.selectReportRow(rowOf("tool"));
    QCOMPARE(page().view->selectedTile(), tileOf("tool"));
    form.selectReportRow(-1);
    QCOMPARE(page().view->selectedTile(), -1);
}

// In an opened export the folders are there at once: a tile selects its
// folder's node and row without any walk.
void MainWindowTreemapTest::tilesOfAnImportedExport()
{
    MainWindow& form = openWindow();
    form.importScan(m_fixture->path("scan.json"));
    QVERIFY(ScanDone(form));
    QVERIFY(showTreemap());
    QTreeWidgetItem* top = form.selectedNode();
    const TreemapPicture* picture = page().view->picture();

    const int deep = tileOf("photos/2001/b.jpg");
    clickTile(deep);
    QVERIFY(ScanDone(form));
    QCOMPARE(form.selectedNodePath(), QByteArray("/srv/data/photos/2001/"));
    QCOMPARE(form.selectedNode(), ChildNamed(ChildNamed(top, "photos"), "2001"));
    QTRY_COMPARE(selectedRowName(), QString("b.jpg"));
    QCOMPARE(page().path(), QByteArray("/srv/data/"));
    QCOMPARE(page().view->picture(), picture);
    QCOMPARE(page().view->selectedTile(), deep);
}

void MainWindowTreemapTest::zoomInAndOut()
{
    MainWindow& form = openWindow();
    PartsOf(form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(form));
    QVERIFY(showTreemap());
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    page().view->setFocus();

    // A double click on a file zooms into the folder holding it (and, as a
    // click, selects that folder and the file's row).
    const int file = tileOf("photos/2001/b.jpg");
    clickTile(file); // as a user's double click begins
    clickTile(file, true);
    QVERIFY(showTreemap());
    QCOMPARE(page().zoomedPath(), m_fixture->path("photos/2001/"));
    QCOMPARE(tileOf("a.jpg"), -1);
    QVERIFY(tileOf("c.png") >= 0);
    QVERIFY(QTest::qWaitFor([&] { return form.selectedNodePath() == m_fixture->path("photos/2001/"); }, 30000));
    QVERIFY(ScanDone(form));
    QTreeWidgetItem* folder2001 = ChildNamed(ChildNamed(driveNode(), "photos"), "2001");
    QCOMPARE(form.selectedNode(), folder2001);
    QTRY_COMPARE(selectedRowName(), QString("b.jpg"));
    QVERIFY(showTreemap());
    QCOMPARE(page().zoomedPath(), m_fixture->path("photos/2001/")); // its walk left the map as it was
    QCOMPARE(page().view->selectedTile(), tileOf("b.jpg"));

    // Backspace goes out one level, with the folder left framed.
    QTest::keyClick(page().view, Qt::Key_Backspace);
    QVERIFY(showTreemap());
    QCOMPARE(page().zoomedPath(), m_fixture->path("photos/"));
    QCOMPARE(page().view->selectedTile(), tileOf("2001"));
    // Enter zooms into the framed folder.
    QTest::keyClick(page().view, Qt::Key_Return);
    QVERIFY(showTreemap());
    QCOMPARE(page().zoomedPath(), m_fixture->path("photos/2001/"));
    QTest::keyClick(page().view, Qt::Key_Backspace);
    QVERIFY(showTreemap());
    QTest::keyClick(page().view, Qt::Key_Backspace);
    QVERIFY(showTreemap());
    QCOMPARE(page().zoomedPath(), m_fixture->root());
    QCOMPARE(form.selectedNode(), folder2001);

    // Zoomed out all the way, Backspace is the window's again: up a folder.
    QTest::keyClick(page().view, Qt::Key_Backspace);
    QCOMPARE(form.selectedNode(), folder2001->parent());
}

void MainWindowTreemapTest::typesTableAddsUp()
{
    MainWindow& form = openWindow();
    PartsOf(form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(form));
    QVERIFY(showTreemap());
    QVERIFY(QTest::qWaitFor([this] { return page().typesTable->topLevelItemCount() > 0; }, 30000));

    const TypesTable& table = *page().typesTable;
    auto number = [](const QTreeWidgetItem* item, int role) { return item->data(0, role).toULongLong(); };
    qulonglong files = 0, allocated = 0;
    QStringList names;
    for (int i = 0; i < table.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* category = table.topLevelItem(i);
        names << category->text(TypesTable::TypeColumn);
        files += number(category, TypesTable::FilesRole);
        allocated += number(category, TypesTable::AllocatedRole);
        // Each category is the sum of its suffixes.
        qulonglong suffixFiles = 0, suffixActual = 0, suffixAllocated = 0;
        for (int k = 0; k < category->childCount(); ++k) {
            suffixFiles += number(category->child(k), TypesTable::FilesRole);
            suffixActual += number(category->child(k), TypesTable::ActualRole);
            suffixAllocated += number(category->child(k), TypesTable::AllocatedRole);
        }
        QCOMPARE(suffixFiles, number(category, TypesTable::FilesRole));
        QCOMPARE(suffixActual, number(category, TypesTable::ActualRole));
        QCOMPARE(suffixAllocated, number(category, TypesTable::AllocatedRole));
        if (i > 0)
            QVERIFY(number(table.topLevelItem(i - 1), TypesTable::AllocatedRole) >= number(category, TypesTable::AllocatedRole));
    }
    QCOMPARE(names.size(), 8);
    QCOMPARE(names.first(), QString("Images")); // 650,000 bytes of pictures
    QCOMPARE(files, qulonglong(8));
    long double reported = 0;
    for (const ReportRow& row : form.reportRows())
        reported += row.allocatedBytes();
    QCOMPARE(static_cast<long double>(allocated), reported);

    // Choosing a category marks its tiles, a suffix only its own.
    auto markedPaths = [this] {
        QByteArrayList paths;
        for (const int tile : page().view->markedTiles())
            paths << TilePath(*page().tree(), layout(), tile);
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    QTreeWidgetItem* images = table.topLevelItem(0);
    page().typesTable->setCurrentItem(images);
    QCOMPARE(markedPaths(), (QByteArrayList{"photos/2001/b.jpg", "photos/2001/c.png", "photos/a.jpg"}));
    QTreeWidgetItem* png = nullptr;
    for (int k = 0; k < images->childCount(); ++k)
        if (images->child(k)->text(0) == ".png")
            png = images->child(k);
    QVERIFY(png);
    page().typesTable->setCurrentItem(png);
    QCOMPARE(markedPaths(), (QByteArrayList{"photos/2001/c.png"}));
}

void MainWindowTreemapTest::largestFilesAreTheDeepestToo()
{
    MainWindow& form = openWindow();
    PartsOf(form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(form));
    QVERIFY(showTreemap());
    QVERIFY(QTest::qWaitFor([this] { return page().largestList->topLevelItemCount() > 0; }, 30000));
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths << page().largestList->topLevelItem(i)->text(LargestFilesList::PathColumn);
    QCOMPARE(paths, (QStringList{"photos/a.jpg", "photos/2001/b.jpg", "photos/2001/c.png", "docs/report.pdf"}));
    QCOMPARE(page().largestList->topLevelItemCount(), 8);
    QCOMPARE(page().largestList->pathOf(page().largestList->topLevelItem(1)), QByteArray("photos/2001/b.jpg"));

    // A row's context menu is the report rows' one, for the file's full path.
    QSignalSpy asked(&page(), &TreemapPage::fileMenuAsked);
    QTreeWidget* list = page().largestList;
    const QPoint at = list->visualItemRect(list->topLevelItem(1)).center();
    Q_EMIT list->customContextMenuRequested(at);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0][0].toByteArray(), m_fixture->path("photos/2001/b.jpg"));
    QMenu* menu = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    QStringList actions;
    for (const QAction* action : menu->actions())
        actions << action->text();
    QCOMPARE(actions, (QStringList{"Open", "Open Containing Folder", "Copy Path"}));
    menu->close();
}

void MainWindowTreemapTest::budgetDropsTheOldestTree()
{
    MainWindow& form = openWindow();
    PartsOf(form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(form));
    QVERIFY(form.keptTrees().find(KeptTreeShelf::disk, m_fixture->root()).has_value());
    const size_t one = form.keptTrees().bytesHeld();
    QVERIFY(one > 0);
    // Room for a little more than one tree: the next scan's pushes the first one out.
    form.setKeptTreeBudget(one + one / 2);
    PartsOf(form).folderTree->setCurrentItem(ChildNamed(driveNode(), "docs"));
    QVERIFY(ScanDone(form));
    QCOMPARE(form.keptTrees().count(), size_t(1));
    QVERIFY(form.keptTrees().bytesHeld() <= form.keptTrees().budget());
    QVERIFY(form.keptTrees().find(KeptTreeShelf::disk, m_fixture->path("docs/")).has_value());
    QVERIFY(!form.keptTrees().find(KeptTreeShelf::disk, m_fixture->path("photos/")).has_value());

    // A tree larger than the whole budget is not kept, and the page says so.
    form.setKeptTreeBudget(one / 2);
    QCOMPARE(form.keptTrees().count(), size_t(0));
    PartsOf(form).folderTree->setCurrentItem(ChildNamed(driveNode(), "photos"));
    QVERIFY(ScanDone(form));
    QCOMPARE(form.keptTrees().count(), size_t(0));
    PartsOf(form).pages->setCurrentWidget(PartsOf(form).treemapPage);
    QVERIFY(!page().tree());
    QVERIFY2(page().view->note().contains("KeptTreeMegabytes"), qPrintable(page().view->note()));
}

void MainWindowTreemapTest::lastResortKeepsFoldersOnly()
{
    // More files than one block of entries holds: their tree takes one block
    // more than the same folders with their files summed.
    m_fixture->mkdir("many");
    m_fixture->mkdir("many/sub");
    for (int i = 0; i < 1100; ++i)
        m_fixture->write("many/" + QByteArray::number(i) + ".txt", QByteArray(i % 7 * 1000, 'x'));
    m_fixture->file("many/sub/big.iso", 700000);
    MainWindow& form = openWindow();
    const KeptTree whole = KeptTreeOf({"f 1"}); // one block of entries and one of names
    form.setKeptTreeBudget(whole.memoryUsed() + 16 * 1024);
    PartsOf(form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(form));
    PartsOf(form).folderTree->setCurrentItem(ChildNamed(driveNode(), "many"));
    QVERIFY(ScanDone(form));
    QVERIFY(showTreemap());

    QVERIFY(page().tree()->foldersOnly());
    QCOMPARE(form.keptTrees().count(), size_t(1)); // the drive's tree went first
    QVERIFY(form.keptTrees().bytesHeld() <= form.keptTrees().budget());
    // The map still adds up to the report, with the folder's own files as one tile.
    long double allocated = 0;
    for (const ReportRow& row : form.reportRows())
        allocated += row.allocatedBytes();
    QCOMPARE(static_cast<long double>(layout().total), allocated);
    QVERIFY(tileOf("(Files)") >= 0);
    QVERIFY(tileOf("sub/(Files)") >= 0);
    QCOMPARE(tileOf("sub/big.iso"), -1);
    // And says so.
    QVERIFY2(page().caption->text().contains("folders only"), qPrintable(page().caption->text()));
    QVERIFY(QTest::qWaitFor([this] { return page().typesTable->topLevelItemCount() > 0; }, 30000));
    QVERIFY(page().typesTable->topLevelItem(0)->text(0).contains("KeptTreeMegabytes"));
}

void MainWindowTreemapTest::treemapPageIsRememberedAsTheChart()
{
    // TabPage keeps the range older versions read (0-4).
    MainWindow& form = openWindow();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_6, Qt::ControlModifier);
    QCOMPARE(PartsOf(form).pages->currentWidget(), static_cast<QWidget*>(PartsOf(form).treemapPage));
    QCOMPARE(form.pageIndex(), MainWindow::treemapPageNumber);
    form.close();
    QVERIFY2(m_settings->text().contains("TabPage=1\n"), m_settings->text().constData());
}

void MainWindowTreemapTest::budgetFromTheSettings_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qulonglong>("budget");
    const qulonglong mb = 1 << 20;
    QTest::newRow("set") << QByteArray("KeptTreeMegabytes=3\n") << 3 * mb;
    QTest::newRow("none") << QByteArray("KeptTreeMegabytes=0\n") << qulonglong{0};
    // Without memory figures (the test's), the default is 256 MB.
    QTest::newRow("missing") << QByteArray() << 256 * mb;
    QTest::newRow("negative") << QByteArray("KeptTreeMegabytes=-2\n") << 256 * mb;
    QTest::newRow("not a number") << QByteArray("KeptTreeMegabytes=lots\n") << 256 * mb;
}

void MainWindowTreemapTest::budgetFromTheSettings()
{
    QFETCH(QByteArray, line);
    QFETCH(qulonglong, budget);
    m_settings->setValues(line);
    MainWindow& form = openWindow();
    QCOMPARE(qulonglong(form.keptTrees().budget()), budget);
    QCOMPARE(MainWindow::keptTreeBudget(std::nullopt, 8.0 * (1 << 30)), size_t(2) << 30); // a quarter
    form.close();
    // Not written back: the user sets it in the file.
    QCOMPARE(m_settings->text().contains("KeptTreeMegabytes"), !line.isEmpty());
}

QTEST_MAIN(MainWindowTreemapTest)
#include "tst_mainwindowtreemap.moc"
