/*
 * Answers questions about tiles by following parent indices up the layout's flat list, which links
 * each tile to the folder tile it lies in (-1 in the top folder).
 */
#include "treemap/TreemapTiles.h"

#include <algorithm>

namespace {

bool valid(const TreemapLayout& layout, int tile)
{
    // Rejects negative or out-of-range indices, -1 included.
    return tile >= 0 && static_cast<size_t>(tile) < layout.tiles.size();
}

} // namespace

int TopTileOf(const TreemapLayout& layout, int tile)
{
    if (!valid(layout, tile))
        return -1;
    while (layout.tiles[size_t(tile)].parent >= 0)
        tile = layout.tiles[size_t(tile)].parent;
    return tile;
}

int TileOfEntry(const TreemapLayout& layout, uint32_t entry)
{
    for (size_t i = 0; i < layout.tiles.size(); ++i) {
        const TreemapTile& t = layout.tiles[i];
        // A merged tile carries its folder's entry, so without this a rest in the top folder would
        // answer for the top folder.
        if (t.entry == entry && t.kind != TreemapTile::merged)
            return static_cast<int>(i);
    }
    return -1;
}

int FolderTileOf(const TreemapLayout& layout, int tile)
{
    if (!valid(layout, tile))
        return -1;
    const TreemapTile& t = layout.tiles[size_t(tile)];
    return t.kind == TreemapTile::folder ? tile : t.parent;
}

std::vector<int> TileChain(const TreemapLayout& layout, int tile)
{
    std::vector<int> chain;
    for (int at = FolderTileOf(layout, tile); at >= 0; at = layout.tiles[size_t(at)].parent)
        chain.push_back(at);
    // Collected from the inside out, so reversed to run top down.
    std::reverse(chain.begin(), chain.end());
    return chain;
}

QByteArray TilePath(const KeptTree& tree, const TreemapLayout& layout, int tile)
{
    if (!valid(layout, tile))
        return {};
    std::vector<uint32_t> entries;
    const TreemapTile& t = layout.tiles[size_t(tile)];
    if (t.kind != TreemapTile::merged)
        entries.push_back(t.entry);
    for (int at = t.parent; at >= 0; at = layout.tiles[size_t(at)].parent)
        entries.push_back(layout.tiles[size_t(at)].entry);
    QByteArray path;
    // Names were gathered leaf first: a file b in folder tile a gives entries b, a and the path
    // a/b.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (!path.isEmpty())
            path += '/';
        path += tree.nameBytes(*it);
    }
    return path;
}
