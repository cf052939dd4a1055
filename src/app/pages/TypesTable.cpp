/*
 * Fills a two-level QTreeWidget with the sums of a FileTypeTotals and reads the selected row back
 * as a choice. showTotals clears the table, orders the categories by allocated size, makes one
 * top-level item per category, then hangs each suffix under its category's item in the order
 * totals.suffixes holds them. fillRow gives every row, category or suffix, the same formatted
 * texts, right alignment and raw numbers, each share taken of the whole allocated size. choice()
 * reads the roles set here to rebuild a category, plus a suffix for suffix rows.
 */
#include "app/pages/TypesTable.h"

#include "format/NumberFormat.h"

#include <QHeaderView>

#include <algorithm>
#include <array>

namespace {

void fillRow(QTreeWidgetItem* item, const TypeSums& sums, uint64_t all, const DisplayUnit& unit,
             const LocaleFormat& format)
{
    item->setText(TypesTable::FilesColumn, FormatWhole(double(sums.files), format));
    item->setText(TypesTable::ActualColumn, SizeText(static_cast<long double>(sums.actual), unit, format));
    item->setText(TypesTable::AllocatedColumn, SizeText(static_cast<long double>(sums.allocated), unit, format));
    // The share is of the whole allocated size: 250 of 1000 gives 25.0%; a zero total gives 0
    // rather than a division by zero.
    const long double share = all > 0 ? static_cast<long double>(sums.allocated) * 100 / static_cast<long double>(all) : 0;
    item->setText(TypesTable::ShareColumn, FormatNumberExactly(share, 1, format) + QLatin1Char('%'));
    for (int column = TypesTable::FilesColumn; column <= TypesTable::ShareColumn; ++column)
        item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    // The raw numbers sit on column 0 only, whichever column's text they belong to.
    item->setData(0, TypesTable::FilesRole, QVariant::fromValue<qulonglong>(sums.files));
    item->setData(0, TypesTable::ActualRole, QVariant::fromValue<qulonglong>(sums.actual));
    item->setData(0, TypesTable::AllocatedRole, QVariant::fromValue<qulonglong>(sums.allocated));
}

} // namespace

TypesTable::TypesTable(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(5);
    setHeaderLabels({tr("Type"), tr("Files"), tr("Actual Size"), tr("Allocated Size"), tr("Share")});
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    setAccessibleName(tr("Types"));
}

void TypesTable::showTotals(const FileTypeTotals& totals, const DisplayUnit& unit, const LocaleFormat& format)
{
    clear();
    std::array<int, FileCategoryCount> order{};
    for (int i = 0; i < FileCategoryCount; ++i)
        order[size_t(i)] = i;
    // A stable sort keeps categories with equal allocated sizes in their category-number order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return totals.categories[size_t(a)].allocated > totals.categories[size_t(b)].allocated;
    });
    // Indexed by category number, not by display position, so each suffix finds its parent below;
    // every slot is filled because order holds every category once.
    std::array<QTreeWidgetItem*, FileCategoryCount> rows{};
    QList<QTreeWidgetItem*> top;
    for (const int category : order) {
        auto* item = new QTreeWidgetItem;
        item->setText(TypeColumn, FileCategoryName(static_cast<FileCategory>(category)));
        item->setData(0, CategoryRole, category);
        item->setData(0, IsSuffixRole, false);
        fillRow(item, totals.categories[size_t(category)], totals.all.allocated, unit, format);
        rows[size_t(category)] = item;
        top << item;
    }
    // The suffixes come largest first: each category's children keep that order.
    for (const SuffixSums& s : totals.suffixes) {
        // Building the item with a parent appends it as the last child, so children keep the
        // suffix list's order.
        auto* item = new QTreeWidgetItem(rows[size_t(s.category)]);
        item->setText(TypeColumn, s.suffix.isEmpty() ? tr("(no suffix)") : QStringLiteral(".") + QString::fromUtf8(s.suffix));
        item->setData(0, CategoryRole, int(s.category));
        item->setData(0, SuffixRole, s.suffix);
        item->setData(0, IsSuffixRole, true);
        fillRow(item, s.sums, totals.all.allocated, unit, format);
    }
    addTopLevelItems(top);
    for (int column = 0; column < columnCount(); ++column)
        resizeColumnToContents(column);
}

std::optional<TypesTable::Choice> TypesTable::choice() const
{
    const QTreeWidgetItem* item = currentItem();
    // An item can be current without being selected, for example after the selection was cleared;
    // only a selected one counts.
    if (!item || !item->isSelected())
        return std::nullopt;
    Choice choice;
    choice.category = static_cast<FileCategory>(item->data(0, CategoryRole).toInt());
    // Category rows leave suffix unset; a row for files without a suffix holds an empty array,
    // which still counts as a suffix.
    if (item->data(0, IsSuffixRole).toBool())
        choice.suffix = item->data(0, SuffixRole).toByteArray();
    return choice;
}
