#include "report/gui/ReportListView.h"

#include "report/ReportRow.h"

#include <QHeaderView>
#include <QItemSelectionModel>

ReportListView::ReportListView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true); // keeps a list of 100,000 rows as quick as a short one
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setIconSize(QSize(16, 16));
    setToolTip(tr("Click a heading to sort; Click an item to drill down"));
    QHeaderView* heading = header();
    heading->setSectionsClickable(true);
    heading->setSectionsMovable(false);
    heading->setStretchLastSection(false);
    heading->setSortIndicatorShown(false);
    heading->setDefaultSectionSize(defaultColumnWidth);
    heading->setMinimumSectionSize(0);
}

void ReportListView::setModel(QAbstractItemModel* model)
{
    QTreeView::setModel(model);
    for (int c = 0; c < ReportColumnCount; ++c)
        header()->resizeSection(c, defaultColumnWidth);
}

int ReportListView::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void ReportListView::selectRow(int row)
{
    if (!model() || !selectionModel())
        return;
    if (row < 0 || row >= model()->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}
