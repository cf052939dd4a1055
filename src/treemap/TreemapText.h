#pragma once

#include "treemap/TreemapLayout.h"

#include <QString>

struct DisplayUnit;
struct LocaleFormat;

// What a merged tile says of itself: "N small items, SIZE", the size as the
// report writes sizes.
QString MergedTileText(const TreemapTile& tile, const DisplayUnit& unit, const LocaleFormat& format);
