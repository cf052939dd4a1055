/*
 * Drives a TreemapView and two side tables from a shared KeptTree. m_zoom holds the folder given,
 * then each folder zoomed into. Changes of tree, zoom, size or unit set m_layoutDue or m_tablesDue
 * and call startWork(), which starts background jobs only while the page is visible and no resize
 * is pending. Each job writes into a shared object captured by its finished handler, and that
 * handler drops results whose tree or folder no longer match the page. The tables always cover the
 * folder given; the picture covers the zoomed folder.
 */
#include "app/pages/TreemapPage.h"

#include "app/pages/LargestFilesList.h"
#include "app/pages/TypesTable.h"
#include "widgets/CompactTabStyle.h"
#include "jobs/BackgroundJob.h"
#include "scan/FolderScan.h"
#include "tree/FileTypes.h"
#include "tree/LargestFiles.h"
#include "treemap/TreemapText.h"
#include "treemap/TreemapTiles.h"
#include "treemap/gui/TreemapPainter.h"

#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <string>

namespace {

// What the tables job makes.
struct Tables {
    FileTypeTotals totals;
    std::vector<LargeFile> largest;
};

// Lays out and paints `folder` of `tree` at `size`: the work of a job.
void makePicture(TreemapPicture& picture, QSize size)
{
    // Runs inside a job: it only reads the tree and writes into `picture`, which the finished
    // handler later hands to the view.
    const KeptTree& tree = *picture.tree;
    // The layout is in the pixel coordinates of `size`, the same as the image's, so tile
    // rectangles and the painted picture line up.
    picture.layout = LayOutTreemap(tree, picture.folder, QRectF(QPointF(0, 0), QSizeF(size)));
    picture.image = PaintTreemap(tree, picture.layout, size);
    FileTypeSorter sorter;
    std::string buffer;
    // One byte per tile, parallel to layout.tiles; folder and merged tiles keep noCategory.
    // tileText() and markChosenType() index this array by tile number.
    picture.categories.assign(picture.layout.tiles.size(), TreemapPicture::noCategory);
    for (size_t i = 0; i < picture.layout.tiles.size(); ++i) {
        const TreemapTile& t = picture.layout.tiles[i];
        if (t.kind != TreemapTile::file)
            continue;
        const KeptEntry& e = tree.entry(t.entry);
        // A file whose entry has no stored mode is sorted with mode 0.
        picture.categories[i] = static_cast<uint8_t>(
            sorter.categorize(FileTypeSorter::suffixOf(tree.name(t.entry), buffer), e.is(KeptEntry::hasMode) ? e.mode : 0));
    }
}

} // namespace

TreemapPage::TreemapPage(const LocaleFormat& format, QWidget* parent) : QWidget(parent), m_format(format)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    caption = new QLabel;
    caption->setTextFormat(Qt::PlainText);
    // With an Ignored horizontal policy, a long path in the caption cannot widen the page.
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(caption);

    auto* split = new QSplitter(Qt::Horizontal);
    view = new TreemapView;
    view->setAccessibleName(tr("Treemap"));
    // The view asks the page for tooltip texts, because only the page knows the zoom path, the
    // unit and the number format.
    view->tileText = [this](int tile) { return tileText(tile); };
    split->addWidget(view);
    sideTabs = new QTabWidget;
    sideTabs->tabBar()->setStyle(CompactTabStyle::shared());
    typesTable = new TypesTable;
    sideTabs->addTab(typesTable, tr("Types"));
    largestList = new LargestFilesList;
    sideTabs->addTab(largestList, tr("Largest Files"));
    split->addWidget(sideTabs);
    // Stretch factors 3 and 2 give the map three fifths of any extra width and the tables two
    // fifths.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);

    m_layoutJob = new BackgroundJob(this);
    m_tablesJob = new BackgroundJob(this);
    m_resizeTimer = new QTimer(this);
    m_resizeTimer->setSingleShot(true);
    m_resizeTimer->setInterval(60); // a window being dragged larger is laid out once it rests

    connect(view, &TreemapView::tileClicked, this, &TreemapPage::clickTile);
    connect(view, &TreemapView::zoomInAsked, this, &TreemapPage::zoomInto);
    connect(view, &TreemapView::zoomOutAsked, this, &TreemapPage::zoomOut);
    // Each resize restarts the 60 ms timer, so while a window is dragged the layout waits until
    // the size has rested. m_layoutDue tells startWork() on the timeout that a new layout is
    // needed.
    connect(view, &TreemapView::resized, this, [this] {
        if (!m_tree)
            return;
        m_layoutDue = true;
        m_resizeTimer->start();
    });
    connect(m_resizeTimer, &QTimer::timeout, this, &TreemapPage::startWork);
    connect(typesTable, &QTreeWidget::itemSelectionChanged, this, &TreemapPage::markChosenType);
    largestList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(largestList, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QTreeWidgetItem* item = largestList->itemAt(position);
        if (!item)
            return;
        largestList->setCurrentItem(item);
        // The list's path is joined to the path of the folder given, the folder the tables were
        // worked out for.
        Q_EMIT fileMenuAsked(m_path + largestList->pathOf(item), largestList->viewport()->mapToGlobal(position));
    });
    // The page starts in its empty state, with no tree and no note text.
    showNote(QString());
}

TreemapPage::~TreemapPage() = default;

void TreemapPage::setUnit(const DisplayUnit& unit)
{
    // The same unit again does nothing. A new unit redoes the tables and the caption, whose sizes
    // are in the unit; the picture stays, and tooltips read m_unit each time they are asked for.
    if (unit == m_unit)
        return;
    m_unit = unit;
    if (m_tree) {
        m_tablesDue = true;
        startWork();
        showCaption();
    }
}

void TreemapPage::showTree(std::shared_ptr<const KeptTree> tree, uint32_t folder, const QByteArray& path)
{
    // The same tree, folder and path again keep the zoom, the selection and the picture shown.
    if (tree == m_tree && folder == this->folder() && path == m_path)
        return;
    m_tree = std::move(tree);
    m_path = path;
    // The zoom goes back to the folder given alone, so the map starts zoomed out.
    m_zoom = {folder};
    m_selectedEntry = KeptEntry::none;
    m_layoutDue = m_tablesDue = true;
    typesTable->clear();
    largestList->clear();
    view->setZoomedIn(false);
    showCaption();
    startWork();
}

void TreemapPage::showNote(const QString& text)
{
    // m_tree is reset below, so a finished handler that still runs compares its tree with null and
    // drops its result.
    m_layoutJob->cancel();
    m_tablesJob->cancel();
    m_resizeTimer->stop();
    m_tree.reset();
    m_path.clear();
    m_zoom.clear();
    m_selectedEntry = KeptEntry::none;
    // With nothing due, startWork() and isWorking() leave the page idle until showTree() is
    // called.
    m_layoutDue = m_tablesDue = false;
    typesTable->clear();
    largestList->clear();
    view->setZoomedIn(false);
    view->setNote(text);
    caption->setText(text);
}

QByteArray TreemapPage::zoomedPath() const
{
    QByteArray path = m_path;
    // The loop starts at 1 because m_zoom[0] is the folder given, whose path is m_path. Example:
    // m_path "/home/a/" with zoom [given, src, lib] gives "/home/a/src/lib/".
    for (size_t i = 1; i < m_zoom.size(); ++i)
        path += m_tree->nameBytes(m_zoom[i]) + '/';
    return path;
}

bool TreemapPage::isLaidOut() const
{
    const TreemapPicture* picture = view->picture();
    // The picture counts as laid out only if it is of the current tree and zoomed folder, at the
    // view's present size, with no layout pending or running.
    return m_tree && !m_layoutDue && !m_layoutJob->isRunning() && picture && picture->tree == m_tree
        && picture->folder == zoomedFolder() && picture->image.size() == view->size();
}

bool TreemapPage::isWorking() const
{
    // Work due while the page is hidden waits for it to show: that is not working.
    return m_layoutJob->isRunning() || m_tablesJob->isRunning() || m_resizeTimer->isActive()
        || (m_tree && isVisible() && (m_layoutDue || m_tablesDue));
}

void TreemapPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Laid out after the event, when the view has its size.
    QTimer::singleShot(0, this, &TreemapPage::startWork);
}

void TreemapPage::startWork()
{
    // While the page is hidden or empty the due flags stay set, so the work waits for the next
    // showEvent().
    if (!m_tree || !isVisible())
        return;
    // While the resize timer runs, the layout waits for its timeout, which calls startWork()
    // again.
    if (m_layoutDue && !m_resizeTimer->isActive())
        layOut();
    if (!m_tablesDue)
        return;
    m_tablesDue = false;
    // A folders-only tree has no files to count. Each table instead gets one disabled row,
    // spanning all its columns, with the reason, and no job starts; m_tablesDue is already
    // cleared, so the row is added once.
    if (m_tree->foldersOnly()) {
        const QString why = tr("This scan kept its folders only: its whole tree is larger than the memory set "
                               "aside for kept scans (KeptTreeMegabytes in the settings).");
        for (QTreeWidget* table : {static_cast<QTreeWidget*>(typesTable), static_cast<QTreeWidget*>(largestList)}) {
            auto* item = new QTreeWidgetItem(table, {why});
            item->setFlags(Qt::NoItemFlags);
            item->setFirstColumnSpanned(true);
        }
        return;
    }
    auto tables = std::make_shared<Tables>();
    // Earlier finished handlers are disconnected, so only the handler of this start runs, with its
    // own `tables` object.
    disconnect(m_tablesJob, &BackgroundJob::finished, this, nullptr);
    connect(m_tablesJob, &BackgroundJob::finished, this, [this, tables, tree = m_tree](const JobOutcome& outcome) {
        // A failed job, or one whose tree has since been replaced, leaves the tables as they are.
        if (outcome.failed || tree != m_tree)
            return;
        try {
            typesTable->showTotals(tables->totals, m_unit, m_format);
            largestList->showFiles(tables->largest, *tree, m_unit, m_format);
        } catch (const std::exception&) { // out of memory: the tables stay empty
            typesTable->clear();
            largestList->clear();
        }
    });
    // The job holds its own shared pointer to the tree, so the tree stays alive while the job
    // reads it, even if the page lets go of it. It uses folder(), not the zoomed folder, so
    // zooming never redoes the tables.
    m_tablesJob->start([tables, tree = m_tree, folder = folder()](JobState&) {
        tables->totals = SumFileTypes(*tree, folder);
        tables->largest = LargestFiles(*tree, folder, largestCount);
    });
}

void TreemapPage::layOut()
{
    const QSize size = view->size();
    // With an empty view, m_layoutDue stays set and a later resize or show tries again.
    if (size.isEmpty())
        return;
    // The flag is cleared before the job starts; takePicture() sets it again if the view's size
    // changed meanwhile.
    m_layoutDue = false;
    auto picture = std::make_shared<TreemapPicture>();
    picture->tree = m_tree;
    picture->folder = zoomedFolder();
    disconnect(m_layoutJob, &BackgroundJob::finished, this, nullptr);
    connect(m_layoutJob, &BackgroundJob::finished, this,
            [this, picture](const JobOutcome& outcome) {
                try {
                    takePicture(picture, outcome);
                } catch (const std::exception&) {
                    view->setNote(tr("Not enough memory to draw the treemap."));
                }
            });
    // The size is captured now; takePicture() compares the image it produced with the view's size
    // at the end.
    m_layoutJob->start([picture, size](JobState&) { makePicture(*picture, size); });
}

void TreemapPage::takePicture(std::shared_ptr<TreemapPicture> picture, const JobOutcome& outcome)
{
    // A picture of a replaced tree, or of a zoom left since the job started, is dropped.
    if (picture->tree != m_tree || picture->folder != zoomedFolder())
        return;
    if (outcome.failed) {
        // An out-of-memory failure, or a failure without a message, gets the memory note;
        // otherwise the job's own error text is shown.
        view->setNote(outcome.outOfMemory || outcome.error.isEmpty() ? tr("Not enough memory to draw the treemap.")
                                                                     : outcome.error);
        return;
    }
    view->setPicture(std::move(picture));
    view->setZoomedIn(m_zoom.size() > 1);
    // setPicture() cleared the frame and the marks, so both are applied again to the new layout:
    // the frame by finding the tile of m_selectedEntry, the marks from the Types table's choice.
    view->setSelectedTile(TileOfEntry(view->picture()->layout, m_selectedEntry));
    markChosenType();
    showCaption();
    // If the view was resized while the job ran and no timer is pending, the map is laid out again
    // at the new size.
    if (view->picture()->image.size() != view->size() && !m_resizeTimer->isActive()) {
        m_layoutDue = true; // resized while it was laid out
        startWork();
    }
}

void TreemapPage::showCaption()
{
    if (!m_tree)
        return;
    QString text = DisplayPath(zoomedPath());
    // The size is added only when the shown picture matches the current tree and zoom; while a
    // layout runs, the caption shows the path alone.
    if (const TreemapPicture* picture = view->picture(); picture && picture->tree == m_tree
        && picture->folder == zoomedFolder())
        text += QStringLiteral("  ") + SizeText(static_cast<long double>(picture->layout.total), m_unit, m_format);
    if (m_tree->foldersOnly())
        text += QStringLiteral("  ") + tr("(folders only: each folder's files are one tile)");
    caption->setText(text);
}

uint32_t TreemapPage::entryHolding(int tile) const
{
    const TreemapPicture* picture = view->picture();
    if (!picture || tile < 0 || size_t(tile) >= picture->layout.tiles.size())
        return KeptEntry::none;
    // Once zoomed in, every tile lies inside m_zoom[1], the entry of the folder given that was
    // zoomed into first.
    if (m_zoom.size() > 1)
        return m_zoom[1];
    // At the top level, the answer is the top-level tile holding this tile; the folder's merged
    // rest stands for no single entry.
    const TreemapTile& top = picture->layout.tiles[size_t(TopTileOf(picture->layout, tile))];
    return top.kind == TreemapTile::merged ? KeptEntry::none : top.entry;
}

uint32_t TreemapPage::selectedEntry() const
{
    return entryHolding(view->selectedTile());
}

void TreemapPage::selectEntry(uint32_t entry)
{
    const TreemapPicture* picture = view->picture();
    // A tile inside it was clicked: that one stays framed. (A picture of an
    // older tree numbers its entries otherwise: then the frame goes anew.)
    if (entry != KeptEntry::none && picture && picture->tree == m_tree && entry == selectedEntry())
        return;
    // Zoomed in, the entry may lie outside what the map shows: then no tile is framed.
    m_selectedEntry = entry;
    // With no picture or no entry the frame is cleared; setSelectedTile() also turns an entry not
    // found into no frame.
    view->setSelectedTile(picture && entry != KeptEntry::none ? TileOfEntry(picture->layout, m_selectedEntry) : -1);
}

void TreemapPage::clickTile(int tile)
{
    const TreemapPicture* picture = view->picture();
    if (!picture)
        return;
    // The clicked tile is framed at once, before the window hears of it through tileChosen.
    view->setSelectedTile(tile);
    const TreemapTile& t = picture->layout.tiles[size_t(tile)];
    m_selectedEntry = t.kind == TreemapTile::merged ? KeptEntry::none : t.entry;
    QByteArray path = zoomedPath() + TilePath(*picture->tree, picture->layout, tile);
    // A merged tile's path is made to end in "/", so it reads as the path of the folder holding
    // those small items.
    if (t.kind == TreemapTile::merged && !path.endsWith('/'))
        path += '/';
    Q_EMIT tileChosen(path, t.kind == TreemapTile::folder);
}

void TreemapPage::zoomInto(int tile)
{
    const TreemapPicture* picture = view->picture();
    // Zooming only acts on a current picture, so a double click on a stale one is ignored.
    if (!picture || !isLaidOut())
        return;
    const std::vector<int> chain = TileChain(picture->layout, tile);
    if (chain.empty())
        return;
    // The entry of every tile in the chain is added to m_zoom, so one double click can go down
    // several levels at once.
    for (const int at : chain)
        m_zoom.push_back(picture->layout.tiles[size_t(at)].entry);
    m_layoutDue = true;
    // After the push, m_zoom[1] is the entry of the folder given that holds the folder now shown.
    Q_EMIT entryChosen(m_zoom[1]); // the report's row of what the map shows
    showCaption();
    startWork();
}

void TreemapPage::zoomOut()
{
    if (m_zoom.size() <= 1)
        return;
    // The folder left stays framed in its parent's map.
    m_selectedEntry = m_zoom.back();
    m_zoom.pop_back();
    m_layoutDue = true;
    view->setZoomedIn(m_zoom.size() > 1);
    showCaption();
    startWork();
}

QString TreemapPage::tileText(int tile) const
{
    const TreemapPicture* picture = view->picture();
    if (!picture || tile < 0 || size_t(tile) >= picture->layout.tiles.size())
        return {};
    const TreemapTile& t = picture->layout.tiles[size_t(tile)];
    if (t.kind == TreemapTile::merged)
        return MergedTileText(t, m_unit, m_format);
    const QString path = DisplayPath(zoomedPath() + TilePath(*picture->tree, picture->layout, tile));
    const QString type = t.kind == TreemapTile::folder
        ? tr("Folder")
        : FileCategoryName(static_cast<FileCategory>(picture->categories[size_t(tile)]));
    // The tooltip has three lines: the path, the size in the current unit, and "Folder" or the
    // file's category name.
    return path + QLatin1Char('\n') + SizeText(static_cast<long double>(t.bytes), m_unit, m_format) + QLatin1Char('\n')
        + type;
}

void TreemapPage::markChosenType()
{
    const TreemapPicture* picture = view->picture();
    const std::optional<TypesTable::Choice> choice = typesTable->choice();
    std::vector<int> marked;
    if (picture && choice) {
        std::string buffer;
        const auto wanted = static_cast<uint8_t>(choice->category);
        for (size_t i = 0; i < picture->layout.tiles.size(); ++i) {
            // Folder and merged tiles hold noCategory, so they never match a chosen category.
            if (picture->categories[i] != wanted)
                continue;
            // When the choice names a suffix, a tile matches only if its name's suffix equals
            // those bytes exactly.
            if (choice->suffix) {
                const std::string_view suffix = FileTypeSorter::suffixOf(picture->tree->name(picture->layout.tiles[i].entry), buffer);
                if (suffix != std::string_view(choice->suffix->constData(), size_t(choice->suffix->size())))
                    continue;
            }
            marked.push_back(static_cast<int>(i));
        }
    }
    // Without a picture or a choice the list is empty, which clears any marks.
    view->setMarkedTiles(std::move(marked));
}
