#pragma once

#include <QTreeView>

// The report list: a flat list of the report rows with eight columns, 100
// pixels wide each, whole rows selected one at a time, nothing editable. The
// view does no sorting of its own: a click on a heading is handed to the window.
class ReportListView : public QTreeView {
    Q_OBJECT
public:
    explicit ReportListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The selected row, -1 when none is.
    int selectedRow() const;
    void selectRow(int row);

    static constexpr int defaultColumnWidth = 100;
};
