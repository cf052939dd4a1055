#pragma once

#include "treemap/TreemapLayout.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

// Questions a treemap's user asks of its tiles, answered from the plain list.

// The tile directly in the top folder that holds `tile` (itself when it is
// one); -1 for no tile.
int TopTileOf(const TreemapLayout& layout, int tile);

// The first tile standing for `entry` (a merged tile stands for none); -1 when
// the entry has no tile of its own.
int TileOfEntry(const TreemapLayout& layout, uint32_t entry);

// The folder tile a zoom into `tile` enters: the tile itself when it is a
// folder, else the folder it lies in; -1 when that is the top folder.
int FolderTileOf(const TreemapLayout& layout, int tile);

// The folder tiles from the top down to `tile` (itself last, when it is one).
std::vector<int> TileChain(const TreemapLayout& layout, int tile);

// The path of `tile`'s entry relative to the top folder, names joined by "/";
// a merged tile's is the path of the folder it lies in ("" for the top).
QByteArray TilePath(const KeptTree& tree, const TreemapLayout& layout, int tile);
