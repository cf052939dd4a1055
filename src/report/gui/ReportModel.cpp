/*
 * Serves the report rows to the list view as a flat table. setRows swaps in new rows and a unit
 * inside a model reset, and data formats each cell through ReportRowText on demand. Rows with
 * unread folders get a name icon marked with a warning sign, cached per image index, and a tooltip
 * naming up to five of those folders. sortRows reorders the rows in place and finds where a
 * followed row has moved.
 */
#include "report/gui/ReportModel.h"

#include "format/LocaleFormat.h"
#include "widgets/ImageList.h"
#include "report/ReportSort.h"
#include "report/RowText.h"

#include <QFile>
#include <QPainter>
#include <QPolygonF>

ReportModel::ReportModel(const ImageList& images, const LocaleFormat& format, QObject* parent)
    : QAbstractTableModel(parent), m_images(images), m_format(format)
{
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no rows and no columns.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ReportColumnCount;
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    // A row index past the end yields no data.
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const ReportRow& row = m_rows[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return ReportRowText(row, column, m_unit, m_format);
    case Qt::DecorationRole:
        if (column != NameColumn)
            return QVariant();
        // A row with no unread folders shows its plain icon; otherwise the icon with a warning
        // sign.
        return row.unread().empty() ? m_images.icon(row.imageIndex()) : unreadIcon(row.imageIndex());
    case Qt::ToolTipRole:
        return column == NameColumn && !row.unread().empty() ? QVariant(UnreadTip(row)) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(column));
    default:
        return QVariant();
    }
}

QString ReportModel::UnreadTip(const ReportRow& row)
{
    constexpr size_t named = 5;
    QStringList paths;
    // At most five paths are named, decoded from their local 8-bit form.
    for (size_t i = 0; i < row.unread().first.size() && i < named; ++i)
        paths << QFile::decodeName(row.unread().first[i].path);
    QString tip = tr("Could not be read: %1").arg(paths.join(QStringLiteral(", ")));
    // Example: a count of 12 with 5 listed paths adds " and 7 more".
    if (row.unread().count > static_cast<uint64_t>(paths.size()))
        tip += tr(" and %1 more").arg(row.unread().count - static_cast<uint64_t>(paths.size()));
    return tip;
}

QIcon ReportModel::unreadIcon(int imageIndex) const
{
    // Each image index is painted once; later calls return the cached icon.
    auto it = m_unreadIcons.find(imageIndex);
    if (it == m_unreadIcons.end()) {
        QPixmap pixmap = m_images.icon(imageIndex).pixmap(16, 16);
        QPainter painter(&pixmap);
        // A small warning sign over the lower right corner.
        const QPolygonF sign{QPointF(11.5, 7), QPointF(16, 15.5), QPointF(7, 15.5)};
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(255, 200, 0));
        painter.drawPolygon(sign);
        painter.drawLine(QPointF(11.5, 10), QPointF(11.5, 12.5));
        painter.drawPoint(QPointF(11.5, 14));
        painter.end();
        it = m_unreadIcons.insert(imageIndex, QIcon(pixmap));
    }
    return *it;
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole)
        return ColumnCaption(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columnAlignment(section));
    return QVariant();
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ReportModel::setRows(ReportRows rows, const DisplayUnit& unit)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_unit = unit;
    endResetModel();
}

void ReportModel::clear()
{
    // Clearing keeps the current unit.
    setRows(ReportRows(), m_unit);
}

int ReportModel::sortRows(const SortState& state, const LocaleFormat& format, int followRow)
{
    // Rows of one folder are told apart by their raw name and their kind: a
    // real folder may be called "(Files)".
    QByteArray name;
    RowKind kind = RowKind::folder;
    // A followRow outside the rows means there is nothing to follow, so -1 is returned.
    const bool follow = followRow >= 0 && followRow < m_rows.size();
    if (follow) {
        const ReportRow& row = m_rows[followRow];
        name = row.rawName;
        kind = row.kind;
    }
    // The reset makes the views drop their indexes, since every row may move.
    beginResetModel();
    SortReportRows(m_rows, state, format);
    endResetModel();
    if (!follow)
        return -1;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const ReportRow& row = m_rows[i];
        // The first row with the same raw name and kind is taken as the followed row's new place.
        if (row.rawName == name && row.kind == kind)
            return static_cast<int>(i);
    }
    return -1;
}

Qt::Alignment ReportModel::columnAlignment(int column)
{
    switch (column) {
    case ActualSizeColumn:
    case AllocatedSizeColumn:
    case EfficiencyColumn:
    case SliceColumn:
        return Qt::AlignRight | Qt::AlignVCenter;
    case AttributesColumn:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
