/*
 * Table model over one ScanComparison, one row per compared entry. Cell texts, icons, tooltips and
 * alignment are made in data() whenever the view asks, from the row, the current DisplayUnit and
 * the locale format. setComparison and clear replace the rows, the folder-name set and the unit
 * inside a model reset. sortRows reorders the rows in place, also inside a reset, and reports
 * where a followed row ended up. Icons for removed entries are drawn once per image kind and
 * cached in a mutable array, so the const data() can fill the cache.
 */
#include "app/window/ComparisonModel.h"

#include "format/LocaleFormat.h"
#include "scan/ImageIndex.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

ComparisonModel::ComparisonModel(const ImageList& images, const LocaleFormat& format, QObject* parent)
    : QAbstractTableModel(parent), m_images(images), m_format(format)
{
}

int ComparisonModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, and a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(m_comparison.rows.size());
}

int ComparisonModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ComparedColumnCount;
}

QString ComparisonModel::statusText(ChangeStatus status)
{
    switch (status) {
    case ChangeStatus::grown: return tr("grown");
    case ChangeStatus::shrunk: return tr("shrunk");
    case ChangeStatus::added: return tr("new");
    case ChangeStatus::removed: return tr("removed");
    case ChangeStatus::same: return tr("same");
    // Reaching the return below, uncertain shares its text with any value not named in the switch.
    case ChangeStatus::uncertain: break;
    }
    return tr("uncertain");
}

Qt::Alignment ComparisonModel::columnAlignment(int column)
{
    // Name and status are text and sit left; every other column holds figures and sits right, so
    // their digits line up.
    return column == ComparedNameColumn || column == ComparedStatusColumn ? Qt::AlignLeft | Qt::AlignVCenter
                                                                          : Qt::AlignRight | Qt::AlignVCenter;
}

QVariant ComparisonModel::data(const QModelIndex& index, int role) const
{
    // The row check guards against an index the view kept from before a reset.
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const ComparedRow& row = m_comparison.rows[static_cast<size_t>(index.row())];
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case ComparedNameColumn: return QFile::decodeName(row.name);
        case ComparedStatusColumn: return statusText(row.status);
        case ComparedOldSizeColumn: return ComparedSizeText(row.oldAllocated, m_unit, m_format);
        case ComparedNewSizeColumn: return ComparedSizeText(row.newAllocated, m_unit, m_format);
        case ComparedChangeColumn: return ComparedChangeText(row.change, m_unit, m_format);
        default: return QVariant();
        }
    case Qt::DecorationRole: {
        if (column != ComparedNameColumn)
            return QVariant();
        // A row counts as a folder only if its name is in the set given to setComparison; any
        // other name shows the document image.
        const int image = isFolder(row) ? ClosedFolderImage : DocumentImage;
        return row.status == ChangeStatus::removed ? removedIcon(image) : m_images.icon(image);
    }
    case Qt::ToolTipRole:
        if (row.status == ChangeStatus::uncertain)
            return tr("Not all of it could be counted on one of the sides: its change is not to be trusted");
        if (row.status == ChangeStatus::removed)
            return tr("Gone since the older scan: its size is the older scan's");
        return QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(columnAlignment(column));
    default:
        return QVariant();
    }
}

QIcon ComparisonModel::removedIcon(int imageIndex) const
{
    // Slot 1 caches the folder image and slot 0 any other index; data() only passes
    // ClosedFolderImage or DocumentImage, so each slot holds one kind.
    QIcon& icon = m_removedIcons[imageIndex == ClosedFolderImage ? 1 : 0];
    if (icon.isNull()) {
        // Drawn at 16×16: the cross below runs from 3 to 13 in those pixel coordinates.
        QPixmap pixmap = m_images.icon(imageIndex).pixmap(16, 16);
        QPainter painter(&pixmap);
        // Faded, with a red cross over it.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // With DestinationIn each pixel keeps its colour and has its alpha scaled by 110/255, so a
        // fully opaque pixel ends at about 43% opacity.
        painter.fillRect(pixmap.rect(), QColor(0, 0, 0, 110));
        // Back to normal blending, so the cross is painted over the faded image rather than fading
        // it further.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(200, 30, 30), 2));
        painter.drawLine(QPointF(3, 3), QPointF(13, 13));
        painter.drawLine(QPointF(13, 3), QPointF(3, 13));
        // The painter is ended before the pixmap is turned into an icon, so the icon gets the
        // finished drawing.
        painter.end();
        icon = QIcon(pixmap);
    }
    return icon;
}

QVariant ComparisonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QVariant();
    if (role == Qt::DisplayRole) {
        switch (section) {
        case ComparedNameColumn: return tr("Name");
        case ComparedStatusColumn: return tr("Status");
        case ComparedOldSizeColumn: return tr("Old Allocated Size");
        case ComparedNewSizeColumn: return tr("New Allocated Size");
        case ComparedChangeColumn: return tr("Change");
        default: return QVariant();
        }
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columnAlignment(section));
    return QVariant();
}

Qt::ItemFlags ComparisonModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void ComparisonModel::setComparison(ScanComparison comparison, QSet<QByteArray> folders, const DisplayUnit& unit)
{
    // Everything changes inside one reset, so views drop their indexes and ask again for all cells
    // with the new unit.
    beginResetModel();
    m_comparison = std::move(comparison);
    m_folders = std::move(folders);
    m_unit = unit;
    endResetModel();
}

void ComparisonModel::clear()
{
    // The unit is kept: only the rows and folder names are emptied.
    setComparison(ScanComparison{}, {}, m_unit);
}

int ComparisonModel::sortRows(int column, bool ascending, int followRow)
{
    // Names are unique within a comparison.
    const bool follow = followRow >= 0 && followRow < rowCount();
    // The name is read before sorting, because `followRow` means a place in the old order. For
    // example, a followed row 3 named "b" that sorts to the top makes this return 0.
    const QByteArray name = follow ? m_comparison.rows[static_cast<size_t>(followRow)].name : QByteArray();
    beginResetModel();
    SortComparedRows(m_comparison.rows, column, ascending);
    endResetModel();
    // An out-of-range `followRow` still sorts; it only gives -1.
    if (!follow)
        return -1;
    // A linear search by name, which is enough because names are unique.
    for (size_t i = 0; i < m_comparison.rows.size(); ++i)
        if (m_comparison.rows[i].name == name)
            return static_cast<int>(i);
    return -1;
}
