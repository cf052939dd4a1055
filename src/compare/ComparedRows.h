#pragma once

#include "compare/ScanComparison.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

struct DisplayUnit;
struct LocaleFormat;

// The columns of a comparison as the window lists it: the CSV's fields.
enum ComparedColumn : int {
    ComparedNameColumn = 0,
    ComparedStatusColumn = 1,
    ComparedOldSizeColumn = 2,
    ComparedNewSizeColumn = 3,
    ComparedChangeColumn = 4,
    ComparedColumnCount = 5,
};

// Puts the rows in the order of `column`: names as bytes, statuses in the
// order grown, new, shrunk, removed, uncertain, same, sizes with a missing
// side below every size, changes signed. Descending reverses the order; ties
// keep the comparison's own order (largest growth first, by name). The
// change column descending is that order itself, an uncertain row counted as
// no change.
void SortComparedRows(std::vector<ComparedRow>& rows, int column, bool ascending);

// A size as the report writes allocated sizes; empty for a side without the entry.
QString ComparedSizeText(const std::optional<uint64_t>& bytes, const DisplayUnit& unit, const LocaleFormat& format);
// The change with its sign, as the comparison's CSV writes it ("+1,234KB", "-56KB", "0KB").
QString ComparedChangeText(const ByteChange& change, const DisplayUnit& unit, const LocaleFormat& format);

// Where a folder of the new side lies on the old one. The old side's folder
// `oldBase` (a path below its top: "" or "a/b/") was lined up with the new
// side's folder `newBase` (absolute, ending in "/"); `newFolder` (absolute,
// ending in "/") is at or below `newBase`. Gives the matching path below the
// old side's top ("" or "a/b/c/"); nothing when `newFolder` is not at or below
// `newBase`.
std::optional<QByteArray> OldFolderOf(const QByteArray& oldBase, const QByteArray& newBase, const QByteArray& newFolder);
