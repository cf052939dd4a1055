#include "report/gui/ReportModel.h"

#include "analysis/LocaleFormat.h"
#include "navigation/gui/ImageList.h"
#include "report/ReportSort.h"

ReportModel::ReportModel(const ImageList& images, QObject* parent) : QAbstractTableModel(parent), m_images(images)
{
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ReportColumnCount;
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const ReportRow& row = m_rows[index.row()];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return column == colName ? row.name : row.text(column);
    case Qt::DecorationRole:
        return column == colName ? QVariant(m_images.icon(row.imageIndex())) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(column));
    default:
        return QVariant();
    }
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

void ReportModel::setRows(ReportRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void ReportModel::clear()
{
    setRows(ReportRows());
}

int ReportModel::sortRows(const SortState& state, const LocaleFormat& format, int followRow)
{
    // Rows of one folder are told apart by their raw name and their kind: a
    // real folder may be called "(Files)".
    QByteArray name;
    RowKind kind = RowKind::folder;
    const bool follow = followRow >= 0 && followRow < m_rows.size();
    if (follow) {
        const ReportRow& row = m_rows[followRow];
        name = row.rawName;
        kind = row.kind;
    }
    beginResetModel();
    SortReportRows(m_rows, state, format);
    endResetModel();
    if (!follow)
        return -1;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const ReportRow& row = m_rows[i];
        if (row.rawName == name && row.kind == kind)
            return static_cast<int>(i);
    }
    return -1;
}

Qt::Alignment ReportModel::columnAlignment(int column)
{
    switch (column) {
    case colActualSize:
    case colAllocatedSize:
    case colEfficiency:
    case colSlice:
        return Qt::AlignRight | Qt::AlignVCenter;
    case colAttributes:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
