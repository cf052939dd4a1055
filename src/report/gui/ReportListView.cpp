/*
 * Gives the report list headings that fit their captions, plus row selection helpers that work
 * with row numbers. ReportHeader cuts each caption to the room the style leaves it, and
 * sectionOption shows the text a heading draws. viewportEvent compares that text with the model's
 * caption to decide whether a tooltip is needed. The list view sorts nothing itself and shows the
 * arrow that the window sets.
 */
#include "report/gui/ReportListView.h"

#include "report/ReportRow.h"

#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>

#include <algorithm>

ReportHeader::ReportHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

QStyleOptionHeader ReportHeader::sectionOption(int logicalIndex) const
{
    QStyleOptionHeader option;
    // The header's common options come first, then this section's; the override below shortens the
    // text.
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    return option;
}

void ReportHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // The room the style leaves for the text: margins on both sides, and the
    // sort arrow's place on the sorted column.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
    // Example: a 100-pixel section with a 4-pixel margin leaves 92 pixels, less the arrow and one
    // more margin on the sorted column.
    int room = sectionSize(logicalIndex) - 2 * margin;
    if (option->sortIndicator != QStyleOptionHeader::None)
        room -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, option, this) + margin;
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(option->text) <= room)
        return;
    // A negative room is treated as zero, so a section too narrow for any text draws just the
    // ellipsis or nothing.
    option->text = metrics.elidedText(option->text, Qt::ElideRight, qMax(room, 0));
    // Left alignment keeps a cut caption's start in view in right-aligned and centred columns.
    option->textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
}

bool ReportHeader::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int section = logicalIndexAt(help->pos());
        const QString caption = section >= 0 && model() ? model()->headerData(section, orientation()).toString() : QString();
        // The tooltip shows only when the heading is cut; otherwise the event goes to the base
        // class.
        if (!caption.isEmpty() && sectionOption(section).text != caption) {
            QToolTip::showText(help->globalPos(), caption, this);
            return true;
        }
    }
    return QHeaderView::viewportEvent(event);
}

ReportListView::ReportListView(QWidget* parent) : QTreeView(parent)
{
    setHeader(new ReportHeader(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true); // keeps a list of 100,000 rows as quick as a short one
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setIconSize(QSize(16, 16));
    setToolTip(tr("Click a heading to sort; Click an item to drill down"));
    QHeaderView* heading = header();
    heading->setSectionsClickable(true);
    heading->setSectionsMovable(false);
    heading->setStretchLastSection(false);
    heading->setSortIndicatorShown(true); // the window sets the arrow: the view sorts nothing itself
    heading->setDefaultSectionSize(defaultColumnWidth);
    heading->setMinimumSectionSize(0);
}

void ReportListView::setModel(QAbstractItemModel* model)
{
    QTreeView::setModel(model);
    // Each of the ReportColumnCount sections gets the default width again whenever a model is set.
    for (int c = 0; c < ReportColumnCount; ++c)
        header()->resizeSection(c, defaultColumnWidth);
}

int ReportListView::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndex current = selectionModel()->currentIndex();
    // The current row wins only if it is also selected; otherwise the lowest selected row is
    // returned.
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return current.row();
    const QList<int> rows = selectedRows();
    return rows.isEmpty() ? -1 : rows.front();
}

QList<int> ReportListView::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // Sorting turns the selection model's order into display order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ReportListView::addToSelection(const QList<int>& rows)
{
    if (!model() || !selectionModel())
        return;
    QItemSelection selection;
    for (const int row : rows) {
        // Rows out of the model's range are skipped.
        if (row >= 0 && row < model()->rowCount())
            selection.select(model()->index(row, 0), model()->index(row, 0));
    }
    selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ReportListView::selectRow(int row)
{
    if (!model() || !selectionModel())
        return;
    // A row out of range clears the selection and leaves the current index as it was.
    if (row < 0 || row >= model()->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    // ClearAndSelect with Rows replaces the selection with the whole row and moves the current
    // index to it.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}
