#pragma once

#include "compare/ComparedRows.h"
#include "format/NumberFormat.h"
#include "widgets/ImageList.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QIcon>
#include <QSet>

#include <vector>

struct LocaleFormat;

// A comparison as the report list shows it: the name with its image (a
// removed entry's crossed out), its status, the old and new allocated sizes
// and the change. Texts are made when the view asks for them.
class ComparisonModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `format` (not owned) must outlive the model.
    ComparisonModel(const ImageList& images, const LocaleFormat& format, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The comparison shown; `folders` names its entries that are folders on
    // the side that has them (the new one when both do).
    void setComparison(ScanComparison comparison, QSet<QByteArray> folders, const DisplayUnit& unit);
    void clear();
    const ScanComparison& comparison() const { return m_comparison; }
    const DisplayUnit& unit() const { return m_unit; }
    bool isFolder(const ComparedRow& row) const { return m_folders.contains(row.name); }
    // Puts the rows in the order of `column`; returns the new place of the
    // row that was at `followRow` (-1 for none).
    int sortRows(int column, bool ascending, int followRow = -1);

    static Qt::Alignment columnAlignment(int column);
    // A status as the window names it.
    static QString statusText(ChangeStatus status);

private:
    QIcon removedIcon(int imageIndex) const;

    ImageList m_images;
    mutable QIcon m_removedIcons[2];
    const LocaleFormat& m_format;
    ScanComparison m_comparison;
    QSet<QByteArray> m_folders;
    DisplayUnit m_unit;
};
