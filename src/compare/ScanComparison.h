#pragma once

#include "compare/CompareSide.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct DisplayUnit;
struct LocaleFormat;

// What became of an entry between the old side and the new.
enum class ChangeStatus : uint8_t { grown, shrunk, added, removed, same, uncertain };

// Its word in the comparison's CSV: "grown", "shrunk", "new", "removed", "same", "uncertain".
const char* ChangeStatusText(ChangeStatus status);

// A signed count of bytes: a difference of two sizes of up to 2^64 - 1 bytes each.
struct ByteChange {
    bool negative = false; // never set for a zero change
    uint64_t magnitude = 0;

    static ByteChange between(uint64_t before, uint64_t after);
    bool operator==(const ByteChange&) const = default;
};

// One row of the comparison: an entry found on either side.
struct ComparedRow {
    QByteArray name;
    ChangeStatus status = ChangeStatus::same;
    std::optional<uint64_t> oldAllocated; // nothing: not on the old side
    std::optional<uint64_t> newAllocated; // nothing: not on the new side
    ByteChange change;                    // new - old, a missing side counting 0
};

// Two sides of one folder compared entry by entry.
struct ScanComparison {
    std::vector<ComparedRow> rows; // largest growth first, largest shrink last, ties by name as bytes
    uint64_t oldTotal = 0;         // allocated bytes of all entries, each side (saturating)
    uint64_t newTotal = 0;
    uint64_t grown = 0, shrunk = 0, added = 0, removed = 0, same = 0, uncertain = 0;
};

// Matches the entries of the two sides by name (as bytes; several entries of
// one name on a side count as one, their sizes added) and gives each its
// status by its allocated bytes. An entry that either side could not count
// whole is uncertain, whatever its sizes say; so is one missing from a side
// whose folder was read only in part. An uncertain row is ordered as if it had
// not changed: its measured change is shown but taken for no growth or shrink.
ScanComparison CompareSides(CompareSide oldSide, CompareSide newSide);

// The comparison as CSV: the header line, then one line per row; every field
// in double quotes (one inside doubled), CRLF after each line, names as their
// bytes. Sizes as the report writes allocated sizes; a side without the entry
// leaves its field empty; the change signed ("+1,234KB", "-56KB", "0KB").
QByteArray ComparisonCsv(const ScanComparison& comparison, const DisplayUnit& unit, const LocaleFormat& format);

// The change as a size text with its sign: the exact difference divided by
// the unit and rounded as sizes are; "+" or "-" before it unless it rounds to 0.
void AppendChangeText(std::string& out, const ByteChange& change, const DisplayUnit& unit, const LocaleFormat& format);

// "N items in PATH; allocated size OLD -> NEW (CHANGE); G grown, S shrunk,
// A new, R removed, U uncertain". `path` is the compared folder's path as the
// report shows it.
QString ComparisonSummary(const ScanComparison& comparison, const QByteArray& path, const DisplayUnit& unit,
                          const LocaleFormat& format);
