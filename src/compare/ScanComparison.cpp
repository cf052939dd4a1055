/*
 * Compares two scans of one folder entry by entry, then renders the result as CSV or as a one-line
 * summary. CompareSides first folds each side's entries of one name into one with byName. It then
 * walks both sorted lists in a single merge pass, classifies each pair with statusOf, and tallies
 * the side totals and the per-status counts. Last, it stable-sorts the rows by their change.
 * ComparisonCsv and ComparisonSummary only read the finished ScanComparison, formatting signed
 * changes through AppendChangeText.
 */
#include "compare/ScanComparison.h"

#include "format/NumberFormat.h"
#include "scan/FolderScan.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace {

// Sorted by name as bytes, several entries of one name made one.
std::vector<SideEntry> byName(std::vector<SideEntry> entries)
{
    std::sort(entries.begin(), entries.end(), [](const SideEntry& a, const SideEntry& b) { return a.name < b.name; });
    // Sorting puts equal names next to each other, so one pass can fold them: kept counts the
    // distinct names so far, and each new name is moved down to index kept.
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // A repeat of the last kept name adds its bytes with SaturatingAdd, and the kept entry
        // becomes uncertain if either of them was.
        if (kept > 0 && entries[kept - 1].name == entries[i].name) {
            SideEntry& into = entries[kept - 1];
            into.allocated = SaturatingAdd(into.allocated, entries[i].allocated);
            into.uncertain = into.uncertain || entries[i].uncertain;
        } else {
            if (kept != i)
                entries[kept] = std::move(entries[i]);
            ++kept;
        }
    }
    entries.resize(kept);
    return entries;
}

ChangeStatus statusOf(const SideEntry* before, const SideEntry* after, bool oldPartial, bool newPartial)
{
    // Uncertainty wins over every other status: an entry one side could not count whole, or an
    // entry missing from a side read only in part, where its absence proves nothing. For example,
    // no before and oldPartial true gives uncertain, not added.
    if ((before && before->uncertain) || (after && after->uncertain) || (!before && oldPartial)
        || (!after && newPartial))
        return ChangeStatus::uncertain;
    if (!before)
        return ChangeStatus::added;
    if (!after)
        return ChangeStatus::removed;
    if (after->allocated > before->allocated)
        return ChangeStatus::grown;
    if (after->allocated < before->allocated)
        return ChangeStatus::shrunk;
    return ChangeStatus::same;
}

// True when `a` is the larger change (a growth larger, a shrink smaller).
bool largerChange(const ByteChange& a, const ByteChange& b)
{
    // Every growth ranks ahead of every shrink, and a zero change has negative false, so it ranks
    // after every positive growth. Traced: +5, +0, -3, -10 come out in that order.
    if (a.negative != b.negative)
        return !a.negative;
    return a.negative ? a.magnitude < b.magnitude : a.magnitude > b.magnitude;
}

void appendField(std::string& out, const char* data, size_t size, bool first = false)
{
    // Each field is wrapped in quotes, with each quote inside doubled, so a"b becomes "a""b". Only
    // a line's first field goes without the leading comma.
    if (!first)
        out += ',';
    out += '"';
    for (size_t i = 0; i < size; ++i) {
        out += data[i];
        if (data[i] == '"')
            out += '"';
    }
    out += '"';
}

void appendField(std::string& out, const std::string& text)
{
    appendField(out, text.data(), text.size());
}

QString sizeText(uint64_t bytes, const DisplayUnit& unit, const LocaleFormat& format)
{
    std::string text;
    AppendSizeText(text, bytes, unit, format);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString countText(uint64_t count, const LocaleFormat& format)
{
    std::string text;
    AppendNumberText(text, static_cast<long double>(count), 0, format);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

const char* ChangeStatusText(ChangeStatus status)
{
    switch (status) {
    case ChangeStatus::grown:
        return "grown";
    case ChangeStatus::shrunk:
        return "shrunk";
    case ChangeStatus::added:
        return "new";
    case ChangeStatus::removed:
        return "removed";
    case ChangeStatus::same:
        return "same";
    case ChangeStatus::uncertain:
        break;
    }
    return "uncertain";
}

ByteChange ByteChange::between(uint64_t before, uint64_t after)
{
    // The magnitude is always the larger size minus the smaller, so it cannot underflow, and equal
    // sizes give negative false. For example, between(100, 40) is {true, 60}.
    return after >= before ? ByteChange{false, after - before} : ByteChange{true, before - after};
}

ScanComparison CompareSides(CompareSide oldSide, CompareSide newSide)
{
    const std::vector<SideEntry> before = byName(std::move(oldSide.entries));
    const std::vector<SideEntry> after = byName(std::move(newSide.entries));
    ScanComparison result;
    // Each row takes at least one entry, so there are at least as many rows as the longer side has
    // entries.
    result.rows.reserve(std::max(before.size(), after.size()));
    size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        const SideEntry* b = nullptr;
        const SideEntry* a = nullptr;
        // A merge of two name-sorted lists: the smaller name advances alone (on one side only),
        // and equal names advance together into one row. Each branch's first test covers a list
        // that is used up.
        if (j == after.size() || (i < before.size() && before[i].name < after[j].name)) {
            b = &before[i++];
        } else if (i == before.size() || after[j].name < before[i].name) {
            a = &after[j++];
        } else {
            b = &before[i++];
            a = &after[j++];
        }
        ComparedRow row;
        row.name = (b ? b : a)->name;
        row.status = statusOf(b, a, oldSide.partial, newSide.partial);
        if (b) {
            row.oldAllocated = b->allocated;
            result.oldTotal = SaturatingAdd(result.oldTotal, b->allocated);
        }
        if (a) {
            row.newAllocated = a->allocated;
            result.newTotal = SaturatingAdd(result.newTotal, a->allocated);
        }
        // A missing side counts as 0, so an added entry of 300 bytes gets +300 and a removed one
        // gets -300.
        row.change = ByteChange::between(row.oldAllocated.value_or(0), row.newAllocated.value_or(0));
        switch (row.status) {
        case ChangeStatus::grown: ++result.grown; break;
        case ChangeStatus::shrunk: ++result.shrunk; break;
        case ChangeStatus::added: ++result.added; break;
        case ChangeStatus::removed: ++result.removed; break;
        case ChangeStatus::same: ++result.same; break;
        case ChangeStatus::uncertain: ++result.uncertain; break;
        }
        result.rows.push_back(std::move(row));
    }
    // The rows came by name: a stable sort by the change keeps ties so.
    const auto orderedChange = [](const ComparedRow& row) {
        // Uncertain rows sort as a zero change, among the unchanged rows after every growth and
        // before every shrink, while row.change still holds their measured change.
        return row.status == ChangeStatus::uncertain ? ByteChange{} : row.change;
    };
    std::stable_sort(result.rows.begin(), result.rows.end(), [&](const ComparedRow& x, const ComparedRow& y) {
        return largerChange(orderedChange(x), orderedChange(y));
    });
    return result;
}

void AppendChangeText(std::string& out, const ByteChange& change, const DisplayUnit& unit, const LocaleFormat& format)
{
    // The sign is written only when the change rounds to a nonzero count of units, so a change too
    // small to show in the unit prints bare, without +0 or -0.
    if (RoundedUnits(change.magnitude, unit.divisor) != 0)
        out += change.negative ? '-' : '+';
    AppendSizeText(out, change.magnitude, unit, format);
}

QByteArray ComparisonCsv(const ScanComparison& comparison, const DisplayUnit& unit, const LocaleFormat& format)
{
    std::string out = "\"Name\",\"Status\",\"Old Allocated Size\",\"New Allocated Size\",\"Change\"\r\n";
    std::string text;
    for (const ComparedRow& row : comparison.rows) {
        appendField(out, row.name.constData(), static_cast<size_t>(row.name.size()), true);
        const char* status = ChangeStatusText(row.status);
        appendField(out, status, std::strlen(status));
        // Both size columns share this loop. A side without the entry leaves text empty, which
        // gives an empty quoted field.
        for (const std::optional<uint64_t>& size : {row.oldAllocated, row.newAllocated}) {
            text.clear();
            if (size)
                AppendSizeText(text, *size, unit, format);
            appendField(out, text);
        }
        text.clear();
        AppendChangeText(text, row.change, unit, format);
        appendField(out, text);
        out += "\r\n";
    }
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

QString ComparisonSummary(const ScanComparison& c, const QByteArray& path, const DisplayUnit& unit,
                          const LocaleFormat& format)
{
    std::string change;
    // The summary's change comes from the two totals, not from the rows, so it matches the OLD ->
    // NEW figures beside it.
    AppendChangeText(change, ByteChange::between(c.oldTotal, c.newTotal), unit, format);
    return QCoreApplication::translate("Compare", "%1 items in %2; allocated size %3 -> %4 (%5); %6 grown, %7 shrunk, "
                                                  "%8 new, %9 removed, %10 uncertain")
        .arg(countText(c.rows.size(), format), DisplayPath(path), sizeText(c.oldTotal, unit, format),
             sizeText(c.newTotal, unit, format),
             QString::fromUtf8(change.data(), static_cast<qsizetype>(change.size())), countText(c.grown, format),
             countText(c.shrunk, format), countText(c.added, format), countText(c.removed, format),
             countText(c.uncertain, format));
}
