#pragma once

#include "format/NumberFormat.h"
#include "report/ReportRow.h"
#include "widgets/ImageList.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>

struct LocaleFormat;
struct SortState;

// The rows of the last scan, in display order, as the report list shows them:
// the name with its image, then the seven column texts. The texts are made when
// the view asks for them, so only the rows on screen are ever formatted.
class ReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `format` (not owned) must outlive the model.
    ReportModel(const ImageList& images, const LocaleFormat& format, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const ReportRows& rows() const { return m_rows; }
    // The unit the rows' sizes are shown in: the one they were made with.
    const DisplayUnit& unit() const { return m_unit; }
    void setRows(ReportRows rows, const DisplayUnit& unit);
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
    const LocaleFormat& m_format;
    ReportRows m_rows;
    DisplayUnit m_unit;
};
