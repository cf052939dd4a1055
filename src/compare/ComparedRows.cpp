/*
 * Orders a folder comparison's rows for the window's columns, writes their sizes and changes as
 * text, and maps a new-side folder to its path on the old side. SortComparedRows sorts twice with
 * stable sorts, first into the comparison's own order and then by the chosen column. Ties in the
 * chosen column therefore keep the first order.
 */
#include "compare/ComparedRows.h"

#include "format/NumberFormat.h"

#include <algorithm>

namespace {

// The place of a status in the status column's order: what needs a look first.
int statusRank(ChangeStatus status)
{
    switch (status) {
    case ChangeStatus::grown: return 0;
    case ChangeStatus::added: return 1;
    case ChangeStatus::shrunk: return 2;
    case ChangeStatus::removed: return 3;
    case ChangeStatus::uncertain: return 4;
    case ChangeStatus::same: break;
    }
    return 5;
}

// -1, 0 or 1 as `a` comes before, with or after `b` in the ascending order of `column`.
int compareBy(int column, const ComparedRow& a, const ComparedRow& b)
{
    // A three-way comparison built only from <, so it serves byte-array names, booleans and
    // integers alike.
    const auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (column) {
    case ComparedNameColumn:
        return sign(a.name, b.name);
    case ComparedStatusColumn:
        return sign(statusRank(a.status), statusRank(b.status));
    case ComparedOldSizeColumn:
        // A missing size compares below any size because false orders before true; only then are
        // the values compared. Ascending, this orders none, 0 and 5 as none, 0, 5.
        return sign(a.oldAllocated.has_value(), b.oldAllocated.has_value()) != 0
                   ? sign(a.oldAllocated.has_value(), b.oldAllocated.has_value())
                   : sign(a.oldAllocated.value_or(0), b.oldAllocated.value_or(0));
    case ComparedNewSizeColumn:
        return sign(a.newAllocated.has_value(), b.newAllocated.has_value()) != 0
                   ? sign(a.newAllocated.has_value(), b.newAllocated.has_value())
                   : sign(a.newAllocated.value_or(0), b.newAllocated.value_or(0));
    default:
        break;
    }
    // The change, an uncertain one taken for none (as the comparison orders it).
    const auto signedChange = [](const ComparedRow& row) -> std::pair<int, uint64_t> {
        if (row.status == ChangeStatus::uncertain || row.change.magnitude == 0)
            return {0, 0};
        return row.change.negative ? std::pair<int, uint64_t>{-1, row.change.magnitude}
                                   : std::pair<int, uint64_t>{1, row.change.magnitude};
    };
    const auto [sa, ma] = signedChange(a);
    const auto [sb, mb] = signedChange(b);
    if (sa != sb)
        return sign(sa, sb);
    return sa < 0 ? sign(mb, ma) : sign(ma, mb);
}

QString utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void SortComparedRows(std::vector<ComparedRow>& rows, int column, bool ascending)
{
    // The comparison's own order first: ties then keep it.
    std::stable_sort(rows.begin(), rows.end(), [](const ComparedRow& a, const ComparedRow& b) {
        const int change = compareBy(ComparedChangeColumn, a, b);
        // Larger changes come first, and equal changes fall back to ascending names.
        return change != 0 ? change > 0 : a.name < b.name;
    });
    // The change column descending is exactly the order just made, so the second sort is skipped.
    if (column == ComparedChangeColumn && !ascending)
        return;
    std::stable_sort(rows.begin(), rows.end(), [column, ascending](const ComparedRow& a, const ComparedRow& b) {
        const int order = compareBy(column, a, b);
        // Descending flips the comparison rather than reversing the result, so rows that tie keep
        // their order from the first sort.
        return ascending ? order < 0 : order > 0;
    });
}

QString ComparedSizeText(const std::optional<uint64_t>& bytes, const DisplayUnit& unit, const LocaleFormat& format)
{
    // A side without the entry gives an empty text, not a zero size.
    if (!bytes)
        return QString();
    std::string text;
    AppendSizeText(text, *bytes, unit, format);
    return utf8(text);
}

QString ComparedChangeText(const ByteChange& change, const DisplayUnit& unit, const LocaleFormat& format)
{
    std::string text;
    AppendChangeText(text, change, unit, format);
    return utf8(text);
}

std::optional<QByteArray> OldFolderOf(const QByteArray& oldBase, const QByteArray& newBase, const QByteArray& newFolder)
{
    // The new folder must begin with newBase; its remainder is appended to oldBase. With oldBase
    // "a/", newBase "/x/" and newFolder "/x/b/c/", the result is "a/b/c/".
    if (!newFolder.startsWith(newBase))
        return std::nullopt;
    return oldBase + newFolder.mid(newBase.size());
}
