#pragma once

#include <QHeaderView>
#include <QTreeView>

// The report list's headings. A caption wider than its column is cut on the
// right with an ellipsis and drawn from the left, whatever the column's
// alignment: a width saved in a language with shorter captions never hides a
// caption's start. The whole caption is the heading's tooltip.
class ReportHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit ReportHeader(QWidget* parent = nullptr);
    // How a heading is drawn at its present width.
    QStyleOptionHeader sectionOption(int logicalIndex) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;
};

// The report list: a flat list of the report rows with eight columns, 100
// pixels wide each, whole rows selected (several with Shift and Ctrl), nothing editable. The
// view does no sorting of its own: a click on a heading is handed to the window.
class ReportListView : public QTreeView {
    Q_OBJECT
public:
    explicit ReportListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The selected row (the current one, when several are), -1 when none is.
    int selectedRow() const;
    // Every selected row, in display order.
    QList<int> selectedRows() const;
    void selectRow(int row);
    // Selects `rows` too, leaving the current row and the rest of the selection.
    void addToSelection(const QList<int>& rows);

    static constexpr int defaultColumnWidth = 100;
};
