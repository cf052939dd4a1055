// The window's keyboard: shortcuts, the tab order and the names that screen
// readers give the controls; and the row actions of the report and the bar
// chart (open, open the containing folder, copy the path). Nothing here
// deletes or changes a file: Delete, Shift+Delete and Ctrl+Z call into
// MainWindowTrash.cpp, which asks first.

#include "app/window/MainWindow.h"

#include "app/window/RowActions.h"
#include "app/pages/StatusLine.h"
#include "charts/BarChartLayout.h"
#include "charts/gui/ChartFont.h"
#include "widgets/PaintBox.h"
#include "navigation/gui/TreeNodes.h"
#include "report/gui/ReportListView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <sys/stat.h>

void MainWindow::buildKeyboard()
{
    auto shortcut = [this](const QKeySequence& keys, QWidget* where, Qt::ShortcutContext context, auto handler) {
        return new QShortcut(keys, where, this, handler, context);
    };
    // Enter on a row opens its folder, as a double click does.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        shortcut(QKeySequence(key), reportList, Qt::WidgetShortcut, [this] { openSelectedRow(); });
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::ALT | Qt::Key_Up)})
        shortcut(keys, this, Qt::WindowShortcut, [this] { selectParentNode(); });
    shortcut(QKeySequence(Qt::Key_F5), this, Qt::WindowShortcut, [this] { refreshSelection(); });
    shortcut(QKeySequence(Qt::Key_Escape), this, Qt::WindowShortcut, [this] { cancelScan(); });
    // The keys do what the buttons do, and nothing while the buttons are off.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this, Qt::WindowShortcut, [this] {
        if (saveButton->isEnabled())
            saveReport();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this, Qt::WindowShortcut, [this] {
        if (printButton->isEnabled())
            printReport();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this, Qt::WindowShortcut, [this] { saveScan(); });
    // On the report list, Delete moves the selected entries to the trash and
    // Shift+Delete deletes them for good, each after its confirmation.
    shortcut(QKeySequence(Qt::Key_Delete), reportList, Qt::WidgetShortcut, [this] { moveSelectedToTrash(); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete), reportList, Qt::WidgetShortcut,
             [this] { deleteSelectedForever(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this, Qt::WindowShortcut, [this] { undoMoveToTrash(); });
    // Delete on the tree closes an opened export's node; other nodes are not closed.
    shortcut(QKeySequence(Qt::Key_Delete), folderTree, Qt::WidgetShortcut,
             [this] { closeImport(folderTree->currentItem()); });
    folderTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(folderTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QTreeWidgetItem* node = folderTree->itemAt(position);
        if (!isImportNode(node))
            return;
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(tr("Close"), this, [this, node] { closeImport(node); });
        menu->popup(folderTree->viewport()->mapToGlobal(position));
    });
    for (int page = 0; page < pages->count(); ++page)
        shortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + page)), this, Qt::WindowShortcut,
                 [this, page] { pages->setCurrentIndex(tabOfPage(page)); });

    // Tab runs from the tree to the pages to the report list.
    setTabOrder(folderTree, pages->tabBar());
    setTabOrder(pages->tabBar(), reportList);

    saveButton->setAccessibleName(tr("Save Report"));
    printButton->setAccessibleName(tr("Print Report"));
    barButton->setAccessibleName(tr("Bar Chart"));
    pieButton->setAccessibleName(tr("Pie Chart"));
    refreshButton->setAccessibleName(tr("Refresh Display"));
    folderTree->setAccessibleName(tr("Drives and folders"));
    pages->setAccessibleName(tr("Pages"));
    reportList->setAccessibleName(tr("Report"));
    chartBox->setAccessibleName(tr("Chart"));
    sortStatus->setAccessibleName(tr("Sort order"));
    statusLine->setAccessibleName(tr("Status"));

    reportList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(reportList, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QModelIndex index = reportList->indexAt(position);
        if (!index.isValid())
            return;
        // A click inside the selection keeps it: the menu's Move to Trash takes every selected row.
        if (!reportList->selectionModel()->isRowSelected(index.row(), QModelIndex()))
            selectReportRow(index.row());
        if (QMenu* menu = rowMenu(index.row())) {
            addTrashActions(menu);
            addHistoryActions(menu);
            menu->popup(reportList->viewport()->mapToGlobal(position));
        }
    });
    chartBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chartBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        if (!barButton->isChecked())
            return;
        const int row = BarChartHitRow(LayoutBarChart(chartSource(), chartBox->width(), ChartMetrics()), position.y());
        popUpRowMenu(row, chartBox->mapToGlobal(position));
    });
}

void MainWindow::selectParentNode()
{
    QTreeWidgetItem* node = folderTree->currentItem();
    if (node && node->parent())
        folderTree->setCurrentItem(node->parent());
}

QByteArray MainWindow::reportRowPath(int row) const
{
    if (row < 0 || row >= reportRows().size() || selectedNodeLevel() < 1)
        return {};
    const ReportRow& item = reportRows()[row];
    // The "(Files)" and "(Free Space)" rows stand for no entry.
    if (item.isSummary())
        return {};
    return selectedNodePath() + item.rawName;
}

QMenu* MainWindow::rowMenu(int row)
{
    const QByteArray path = reportRowPath(row);
    if (path.isEmpty())
        return nullptr;
    return entryMenu(path, selectedNodePath());
}

QMenu* MainWindow::entryMenu(const QByteArray& path, const QByteArray& folder)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* open = menu->addAction(tr("Open"));
    connect(open, &QAction::triggered, this, [path] { QDesktopServices::openUrl(UrlOfPath(path)); });
    QAction* openFolder = menu->addAction(tr("Open Containing Folder"));
    connect(openFolder, &QAction::triggered, this, [folder] { QDesktopServices::openUrl(UrlOfPath(folder)); });
    // An opened export names paths of the machine that wrote it: what is not
    // here cannot be opened (lstat, so a dangling link still opens as itself).
    struct stat st {};
    open->setEnabled(::lstat(path.constData(), &st) == 0);
    openFolder->setEnabled(::lstat(folder.constData(), &st) == 0);
    connect(menu->addAction(tr("Copy Path")), &QAction::triggered, this,
            [path] { QApplication::clipboard()->setMimeData(PathMimeData(path)); });
    return menu;
}

void MainWindow::popUpRowMenu(int row, const QPoint& globalPosition)
{
    if (QMenu* menu = rowMenu(row))
        menu->popup(globalPosition);
}
