// The window's keyboard: shortcuts, the tab order and the names that screen
// readers give the controls; and the row actions of the report and the bar
// chart (open, open the containing folder, copy the path). Nothing here
// deletes or changes a file.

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

void TMainForm::buildKeyboard()
{
    auto shortcut = [this](const QKeySequence& keys, QWidget* where, Qt::ShortcutContext context, auto handler) {
        return new QShortcut(keys, where, this, handler, context);
    };
    // Enter on a row opens its folder, as a double click does.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        shortcut(QKeySequence(key), ListView, Qt::WidgetShortcut, [this] { ListViewDblClick(); });
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::ALT | Qt::Key_Up)})
        shortcut(keys, this, Qt::WindowShortcut, [this] { selectParentNode(); });
    shortcut(QKeySequence(Qt::Key_F5), this, Qt::WindowShortcut, [this] { refreshButtonClick(); });
    shortcut(QKeySequence(Qt::Key_Escape), this, Qt::WindowShortcut, [this] { cancelScan(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this, Qt::WindowShortcut, [this] { SaveButtonClick(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this, Qt::WindowShortcut, [this] { PrintButtonClick(); });
    for (int page = 0; page < PageControl->count(); ++page)
        shortcut(QKeySequence(Qt::CTRL | (Qt::Key_1 + page)), this, Qt::WindowShortcut,
                 [this, page] { PageControl->setCurrentIndex(page); });

    // Tab runs from the tree to the pages to the report list.
    setTabOrder(TreeView, PageControl->tabBar());
    setTabOrder(PageControl->tabBar(), ListView);

    SaveButton->setAccessibleName(tr("Save Report"));
    PrintButton->setAccessibleName(tr("Print Report"));
    BarButton->setAccessibleName(tr("Bar Chart"));
    PieButton->setAccessibleName(tr("Pie Chart"));
    refreshButton->setAccessibleName(tr("Refresh Display"));
    TreeView->setAccessibleName(tr("Drives and folders"));
    PageControl->setAccessibleName(tr("Pages"));
    ListView->setAccessibleName(tr("Report"));
    ChartBox->setAccessibleName(tr("Chart"));
    ListStatus->setAccessibleName(tr("Sort order"));
    StatusBar->setAccessibleName(tr("Status"));

    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QModelIndex index = ListView->indexAt(position);
        if (!index.isValid())
            return;
        selectReportRow(index.row());
        popUpRowMenu(index.row(), ListView->viewport()->mapToGlobal(position));
    });
    ChartBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ChartBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        if (!BarButton->isChecked())
            return;
        const int row = BarChartHitRow(LayoutBarChart(chartSource(), ChartBox->width(), ChartMetrics()), position.y());
        popUpRowMenu(row, ChartBox->mapToGlobal(position));
    });
}

void TMainForm::selectParentNode()
{
    QTreeWidgetItem* node = TreeView->currentItem();
    if (node && node->parent())
        TreeView->setCurrentItem(node->parent());
}

QByteArray TMainForm::reportRowPath(int row) const
{
    if (row < 0 || row >= reportRows().size() || selectedNodeLevel() < 1)
        return {};
    const ReportRow& item = reportRows()[row];
    // The "(Files)" and "(Free Space)" rows stand for no entry.
    if (item.isSummary())
        return {};
    return selectedNodePath() + item.rawName;
}

QMenu* TMainForm::rowMenu(int row)
{
    const QByteArray path = reportRowPath(row);
    if (path.isEmpty())
        return nullptr;
    const QByteArray folder = selectedNodePath();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(tr("Open")), &QAction::triggered, this, [path] { QDesktopServices::openUrl(UrlOfPath(path)); });
    connect(menu->addAction(tr("Open Containing Folder")), &QAction::triggered, this,
            [folder] { QDesktopServices::openUrl(UrlOfPath(folder)); });
    connect(menu->addAction(tr("Copy Path")), &QAction::triggered, this,
            [path] { QApplication::clipboard()->setMimeData(PathMimeData(path)); });
    return menu;
}

void TMainForm::popUpRowMenu(int row, const QPoint& globalPosition)
{
    if (QMenu* menu = rowMenu(row))
        menu->popup(globalPosition);
}
