/*
 * Builds a merged tile's label from its item count and byte size, both written in the given locale
 * format.
 */
#include "treemap/TreemapText.h"

#include "format/NumberFormat.h"

QString MergedTileText(const TreemapTile& tile, const DisplayUnit& unit, const LocaleFormat& format)
{
    return QStringLiteral("%1 small items, %2")
        .arg(FormatWhole(static_cast<double>(tile.count), format),
             SizeText(static_cast<long double>(tile.bytes), unit, format));
}
