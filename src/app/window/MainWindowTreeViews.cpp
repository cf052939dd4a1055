// The Treemap page in the window: every scan keeps its whole tree on the
// shelf (within the memory budget of the settings), an opened export becomes
// such a tree once, and the page shows the tree of the selected folder. A
// tile clicked selects the tree node of its folder and its row in that
// folder's report, while the map keeps what it shows; a row selected frames
// its tile.

#include "app/window/MainWindow.h"

#include "app/pages/TreemapPage.h"
#include "app/settings/SettingsStore.h"
#include "exchange/ImportedScan.h"
#include "jobs/ScanJob.h"
#include "selection/SelectionController.h"
#include "navigation/gui/TreeNodes.h"
#include "report/gui/ReportListView.h"
#include "report/gui/ReportModel.h"
#include "tree/KeptTreeBuilder.h"
#include "tree/KeptTreeShelf.h"

#include <QCheckBox>
#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>

#include <array>

namespace {

// The pages in the order of their tabs, by the numbers the settings give them.
constexpr std::array<int, 6> pageOfTabs{0, 1, MainWindow::treemapPageNumber, 2, 3, 4};
// The Treemap tab's index among the tabs, which is where pageOfTabs holds treemapPageNumber.
constexpr int treemapTab = 2;

constexpr size_t megabyte = size_t(1) << 20;
// The kept-tree budget used when the machine's physical memory is not known.
constexpr size_t budgetWithoutMemoryFigures = 256 * megabyte;

} // namespace

// Finds the tab that shows a settings page by searching pageOfTabs. For example, page 2 is at tab
// 3 because the Treemap tab sits before it. A page missing from the table comes back unchanged.
int MainWindow::tabOfPage(int page)
{
    for (size_t tab = 0; tab < pageOfTabs.size(); ++tab)
        if (pageOfTabs[tab] == page)
            return static_cast<int>(tab);
    return page;
}

// The reverse of tabOfPage: tab 2 gives treemapPageNumber and tab 3 gives page 2. A negative or
// too-large tab number passes through unchanged.
int MainWindow::pageOfTab(int tab)
{
    return tab >= 0 && size_t(tab) < pageOfTabs.size() ? pageOfTabs[size_t(tab)] : tab;
}

// A settings value from 0 to 1<<24 megabytes is taken as given. Otherwise the budget is a quarter
// of physical memory: 8 GiB of RAM keeps up to 2 GiB of trees.
size_t MainWindow::keptTreeBudget(std::optional<int> megabytes, double physicalBytes)
{
    // 0 keeps no tree; a damaged value keeps the default.
    if (megabytes && *megabytes >= 0 && *megabytes <= (1 << 24))
        return size_t(*megabytes) * megabyte;
    // Written as a negation so that NaN, like zero or a negative figure, also falls back to the
    // fixed budget.
    if (!(physicalBytes > 0))
        return budgetWithoutMemoryFigures;
    return static_cast<size_t>(physicalBytes / 4);
}

// The Treemap tab is inserted among the existing tabs, which shifts every tab after it; tabOfPage
// and pageOfTab translate between the two numberings.
void MainWindow::buildTreeViews()
{
    treemapPage = new TreemapPage(m_format);
    treemapPage->setUnit(m_unit);
    pages->insertTab(treemapTab, treemapPage, tr("Treemap"));

    // Not among the values saved at close: the user sets it in the file.
    std::optional<int> megabytes;
    {
        const SettingsStore store;
        constexpr int missing = -1;
        // A stored -1 is read the same as an absent key. Any other out-of-range value reaches
        // keptTreeBudget, which replaces it with the default.
        const int read = store.readInteger(QStringLiteral("KeptTreeMegabytes"), missing);
        if (read != missing)
            megabytes = read;
    }
    // The shelf starts with no budget; setKeptTreeBudget gives the shelf and the selector the same
    // figure.
    m_trees = std::make_unique<KeptTreeShelf>(0);
    m_importTree = new BackgroundJob(this);
    setKeptTreeBudget(keptTreeBudget(megabytes, m_sources.memory().totalPhysical));

    // Each scan step offers its tree to the shelf, and changing the current node changes the map.
    // A model reset lets a pending tile choice select its row once the chosen folder's report has
    // arrived.
    connect(m_selector, &SelectionController::scanStep, this, &MainWindow::keepScannedTree);
    connect(folderTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { showTreeOfNode(current); });
    connect(megabyteCheckBox, &QCheckBox::toggled, this, [this] { treemapPage->setUnit(m_unit); });
    connect(treemapPage, &TreemapPage::entryChosen, this, [this](uint32_t entry) {
        const int row = rowOfEntry(entry);
        if (row >= 0)
            selectReportRow(row);
    });
    connect(treemapPage, &TreemapPage::tileChosen, this, &MainWindow::chooseTile);
    connect(m_report, &QAbstractItemModel::modelReset, this, &MainWindow::selectChosenTileRow);
    connect(reportList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { treemapPage->selectEntry(entryOfRow(reportList->selectedRow())); });
    connect(treemapPage, &TreemapPage::fileMenuAsked, this, [this](const QByteArray& path, const QPoint& where) {
        // The menu gets the entry's folder with its trailing slash. A path with no slash gives an
        // empty folder, because lastIndexOf returns -1.
        entryMenu(path, path.left(path.lastIndexOf('/') + 1))->popup(where);
    });
}

void MainWindow::setKeptTreeBudget(size_t bytes)
{
    m_trees->setBudget(bytes);
    // The selector is always told to keep trees, even when the budget is zero.
    m_selector->setKeepTrees(true, bytes);
}

// Shows the kept tree for the folder of `node`, or a note instead. An import read still under way
// is cancelled first. A pending tile choice survives only while its folder is the one selected.
void MainWindow::showTreeOfNode(QTreeWidgetItem* node)
{
    m_importTree->cancel();
    if (!node || NodeLevel(node) <= 0) {
        m_tileChoice.reset();
        treemapPage->showNote(tr("Select a drive or a folder to see all it holds at once."));
        return;
    }
    const QByteArray path = NodePath(node);
    if (m_tileChoice && m_tileChoice->folder != path)
        m_tileChoice.reset(); // another folder was selected meanwhile
    // The folder of a tile clicked: the map that holds it stays as it is.
    if (m_tileChoice && shownFolderEntry(path) != KeptEntry::none)
        return;
    const bool imported = importOf(node) != nullptr;
    // Imports are keyed on the shelf by their import id plus one, and disk scans by
    // KeptTreeShelf::disk.
    const KeptTreeShelf::Source source = imported ? NodeImportId(node) + 1 : KeptTreeShelf::disk;
    if (const std::optional<KeptTreeShelf::Found> found = m_trees->find(source, path)) {
        treemapPage->showTree(found->tree, found->folder, path);
        return;
    }
    if (imported) {
        readTreeOfImport(node);
        return;
    }
    // A disk folder with no kept tree waits here; its tree arrives through keepScannedTree when
    // its scan finishes.
    treemapPage->showNote(tr("Scanning..."));
}

// Drops the kept disk trees around `folder`. The map asks for a refresh only when the selected
// folder is inside `folder` or above it. For example, with /home/a/ changed, a selection of /home/
// or /home/a/b/ gets the note.
void MainWindow::forgetTreesAround(const QByteArray& folder)
{
    m_trees->dropAround(KeptTreeShelf::disk, folder);
    QTreeWidgetItem* node = selectedNode();
    if (!node || NodeLevel(node) <= 0 || importOf(node))
        return;
    const QByteArray path = NodePath(node);
    if (path.startsWith(folder) || folder.startsWith(path))
        treemapPage->showNote(tr("Entries were moved: press Refresh (F5) to draw the map again."));
}

void MainWindow::readTreeOfImport(QTreeWidgetItem* node)
{
    const std::shared_ptr<const ImportedScan> scan = sharedImportOf(node);
    if (!scan)
        return;
    const KeptTreeShelf::Source source = NodeImportId(node) + 1;
    treemapPage->showNote(tr("Reading the scan..."));
    auto tree = std::make_shared<KeptTree>();
    // Only the newest read may keep its tree, so the handler of any earlier read is removed before
    // a new one is connected.
    disconnect(m_importTree, &BackgroundJob::finished, this, nullptr);
    connect(m_importTree, &BackgroundJob::finished, this, [this, tree, scan, source](const JobOutcome& outcome) {
        if (outcome.failed) {
            treemapPage->showNote(tr("Not enough memory to keep the scan's tree."));
            return;
        }
        try {
            keepImportedTree(tree, scan, source);
        } catch (const std::exception&) {
            treemapPage->showNote(tr("Not enough memory to keep the scan's tree."));
        }
    });
    // The budget is captured at start. A tree over budget is cut down to its folders in the
    // background, and keepImportedTree still checks the result on the shelf.
    m_importTree->start([tree, scan, budget = m_trees->budget()](JobState&) {
        *tree = KeptTreeFromArchive(scan->archive(), scan->clusterSize());
        if (tree->memoryUsed() > budget)
            *tree = KeptFoldersOnly(*tree);
    });
}

void MainWindow::keepImportedTree(const std::shared_ptr<KeptTree>& tree, const std::shared_ptr<const ImportedScan>& scan,
                                  int source)
{
    const QByteArray top = scan->topPath();
    // The built tree is moved out into a const shared tree, so `tree` is empty afterwards.
    if (m_trees->keep(source, top, std::make_shared<const KeptTree>(std::move(*tree))) == KeptTreeShelf::Kept::tooLarge) {
        treemapPage->showNote(tr("The scan's tree is larger than the memory set aside for kept scans "
                                 "(KeptTreeMegabytes in the settings): it was not kept."));
        return;
    }
    // The read may end after the selection has moved on, so the tree for whatever node is current
    // now is shown.
    showTreeOfNode(folderTree->currentItem());
}

void MainWindow::keepScannedTree(const ScanJobStep& step)
{
    try {
        showScannedTree(step);
    } catch (const std::exception&) {
        // Out of memory keeping it: the tree goes, the report stays.
        treemapPage->showNote(tr("Not enough memory to keep the scan's tree."));
    }
}

// Keeps every completed scan's tree on the shelf. The map changes only when the selected node is a
// live folder whose path is that scan's top.
void MainWindow::showScannedTree(const ScanJobStep& step)
{
    QTreeWidgetItem* node = folderTree->currentItem();
    const bool live = node && NodeLevel(node) > 0 && !importOf(node);
    if (step.kind == ScanJobStep::Cancelled || step.kind == ScanJobStep::Failed) {
        // A cancelled or failed scan replaces only a note; a tree already on the map stays.
        if (live && !treemapPage->tree())
            treemapPage->showNote(step.kind == ScanJobStep::Cancelled ? tr("Scan cancelled") : QString());
        return;
    }
    if (step.kind != ScanJobStep::Scanned)
        return;
    if (!step.tree) {
        if (live && !treemapPage->tree())
            treemapPage->showNote(QString());
        return;
    }
    // The root's name gets a trailing slash to match NodePath: "/home/a" becomes "/home/a/".
    QByteArray top = step.tree->nameBytes(step.tree->root());
    if (!top.endsWith('/'))
        top += '/';
    const KeptTreeShelf::Kept kept = m_trees->keep(KeptTreeShelf::disk, top, step.tree);
    if (!live || NodePath(node) != top)
        return;
    // While a tile of an enclosing folder is chosen, the map keeps showing that enclosing folder.
    if (treemapPage->path() != top && shownFolderEntry(top) != KeptEntry::none)
        return; // the map shows a folder holding this one (a tile of it was clicked): it keeps its view
    if (kept == KeptTreeShelf::Kept::tooLarge) {
        treemapPage->showNote(tr("This scan's tree is larger than the memory set aside for kept scans "
                                 "(KeptTreeMegabytes in the settings): it was not kept."));
        return;
    }
    treemapPage->showTree(step.tree, step.tree->root(), top);
    // The new map frames the tile of the report row that is already selected.
    treemapPage->selectEntry(entryOfRow(reportList->selectedRow()));
}

// Walks the shown tree from the map's folder down through the names of `path` below the map's
// path. For example, a map of /home/ and a path of /home/a/b/ look for folder "a" and then folder
// "b". Returns KeptEntry::none when a name is missing or `path` lies outside the map. A path equal
// to the map's own path gives the map's folder.
uint32_t MainWindow::shownFolderEntry(const QByteArray& path) const
{
    const KeptTree* tree = treemapPage->tree();
    const QByteArray& top = treemapPage->path();
    if (!tree || top.isEmpty() || !path.startsWith(top) || !path.endsWith('/'))
        return KeptEntry::none;
    uint32_t folder = treemapPage->folder();
    for (const QByteArray& name : path.mid(top.size()).split('/')) {
        if (name.isEmpty())
            continue;
        const std::string_view wanted(name.constData(), size_t(name.size()));
        uint32_t child = tree->entry(folder).firstChild;
        while (child != KeptEntry::none
               && !(tree->entry(child).is(KeptEntry::folder) && tree->name(child) == wanted))
            child = tree->entry(child).nextSibling;
        if (child == KeptEntry::none)
            return KeptEntry::none;
        folder = child;
    }
    return folder;
}

// Summary rows have no tile. A file and a folder with the same name are told apart by their kind.
uint32_t MainWindow::entryOfRow(int row) const
{
    // The report's rows are of the selected folder: the page must show its tree.
    const uint32_t folder = shownFolderEntry(selectedNodePath());
    if (folder == KeptEntry::none || row < 0 || row >= reportRows().size())
        return KeptEntry::none;
    const KeptTree* tree = treemapPage->tree();
    const ReportRow& item = reportRows()[row];
    if (item.kind != RowKind::folder && item.kind != RowKind::file)
        return KeptEntry::none;
    const bool isFolder = item.kind == RowKind::folder;
    const std::string_view name(item.rawName.constData(), size_t(item.rawName.size()));
    for (uint32_t child = tree->entry(folder).firstChild; child != KeptEntry::none;
         child = tree->entry(child).nextSibling) {
        if (tree->entry(child).is(KeptEntry::folder) == isFolder && tree->name(child) == name)
            return child;
    }
    return KeptEntry::none;
}

// A file with no row of its own maps to the "(Files)" row when there is one. The first row that
// matches the name and kind wins.
int MainWindow::rowNamed(const QByteArray& name, bool folder) const
{
    const RowKind kind = folder ? RowKind::folder : RowKind::file;
    const ReportRows& rows = reportRows();
    int files = -1; // the "(Files)" row holds the folder's files when it is shown
    for (int row = 0; row < rows.size(); ++row) {
        if (rows[row].kind == kind && rows[row].rawName == name)
            return row;
        if (rows[row].kind == RowKind::files)
            files = row;
    }
    return kind == RowKind::file ? files : -1;
}

int MainWindow::rowOfEntry(uint32_t entry) const
{
    const KeptTree* tree = treemapPage->tree();
    // Only a map drawn for the selected folder itself lines up with its report.
    if (!tree || entry == KeptEntry::none || treemapPage->path() != selectedNodePath())
        return -1;
    return rowNamed(tree->nameBytes(entry), tree->entry(entry).is(KeptEntry::folder));
}

// Splits the tile's path at its last slash: "/home/a/b.txt" gives the folder "/home/a/" and the
// name "b.txt". A path ending in "/" gives an empty name, so only the folder is selected.
void MainWindow::chooseTile(const QByteArray& path, bool folder)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return;
    TileChoice choice{path.left(slash + 1), path.mid(slash + 1), folder};
    if (choice.folder == selectedNodePath()) {
        m_tileChoice.reset();
        if (!choice.name.isEmpty()) {
            const int row = rowNamed(choice.name, choice.isFolder);
            if (row >= 0)
                selectReportRow(row);
        }
        return;
    }
    // The folder's node is opened and selected as the user would (which
    // scans it: at once from the index); its row follows with its report.
    m_tileChoice = std::move(choice);
    selectFolderPath(m_tileChoice->folder);
}

// Runs on every report reset but acts once: only for the chosen folder's first non-empty report.
// The choice is copied and then cleared before its row is selected.
void MainWindow::selectChosenTileRow()
{
    if (!m_tileChoice || m_tileChoice->folder != selectedNodePath() || reportRows().isEmpty())
        return;
    const TileChoice choice = *m_tileChoice;
    m_tileChoice.reset();
    if (choice.name.isEmpty())
        return;
    const int row = rowNamed(choice.name, choice.isFolder);
    if (row >= 0)
        selectReportRow(row);
}
