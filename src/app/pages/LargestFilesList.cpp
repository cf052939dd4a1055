/*
 * Lists the largest files in a flat, single-selection, read-only tree widget. showFiles replaces
 * all rows in one batch, and pathOf reads back the path bytes kept in each row.
 */
#include "app/pages/LargestFilesList.h"

#include "format/ModifiedText.h"
#include "format/NumberFormat.h"

#include <QHeaderView>

LargestFilesList::LargestFilesList(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(4);
    setHeaderLabels({tr("Path"), tr("Actual Size"), tr("Allocated Size"), tr("Modified")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideMiddle);
    setAccessibleName(tr("Largest files"));
}

void LargestFilesList::showFiles(const std::vector<LargeFile>& files, const KeptTree& tree, const DisplayUnit& unit,
                                 const LocaleFormat& format)
{
    clear();
    QList<QTreeWidgetItem*> rows;
    // Every item is built first and then added in one call, and the columns are sized after that.
    rows.reserve(qsizetype(files.size()));
    for (const LargeFile& file : files) {
        const KeptEntry& e = tree.entry(file.entry);
        auto* item = new QTreeWidgetItem;
        // The path is shown decoded as UTF-8, but its original bytes are kept under PathRole.
        // pathOf therefore returns the exact name even when it is not valid UTF-8.
        item->setText(PathColumn, QString::fromUtf8(file.path));
        item->setToolTip(PathColumn, item->text(PathColumn));
        item->setData(PathColumn, PathRole, file.path);
        // The actual size comes from the tree entry, and the allocated size from the LargeFile
        // itself.
        item->setText(ActualColumn, SizeText(static_cast<long double>(e.actual), unit, format));
        item->setText(AllocatedColumn, SizeText(static_cast<long double>(file.allocated), unit, format));
        item->setTextAlignment(ActualColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(AllocatedColumn, Qt::AlignRight | Qt::AlignVCenter);
        // A file with no recorded time leaves Modified blank.
        if (e.is(KeptEntry::hasModified))
            item->setText(ModifiedColumn, FormatModified(static_cast<time_t>(e.modified), format));
        rows << item;
    }
    addTopLevelItems(rows);
    // The path column is not sized to its contents; long paths are elided in the middle instead.
    for (int column = ActualColumn; column <= ModifiedColumn; ++column)
        resizeColumnToContents(column);
}

QByteArray LargestFilesList::pathOf(const QTreeWidgetItem* item) const
{
    return item ? item->data(PathColumn, PathRole).toByteArray() : QByteArray();
}
