#pragma once

#include "report/ReportRow.h"
#include "navigation/gui/ImageList.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

struct LocaleFormat;
struct SortState;

// The rows of the last scan, in display order, as the report list shows them:
// the name with its image, then the seven column texts.
class ReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportModel(const ImageList& images, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const ReportRows& rows() const { return m_rows; }
    void setRows(ReportRows rows);
    void clear();
    // Puts the rows in the order of `state`; returns the new place of the row
    // that was at `followRow` (-1 for none).
    int sortRows(const SortState& state, const LocaleFormat& format, int followRow = -1);

    // How a column's texts and heading are aligned.
    static Qt::Alignment columnAlignment(int column);

    // The tooltip of a row whose subtree was not read whole: the first
    // folders that could not be read, by their paths below the listed folder.
    static QString UnreadTip(const ReportRow& row);

private:
    // The row's image with a warning mark in its corner.
    QIcon unreadIcon(int imageIndex) const;

    ImageList m_images; // a copy: icons are shared, not duplicated
    mutable QHash<int, QIcon> m_unreadIcons; // made on first use, per image
    ReportRows m_rows;
};
