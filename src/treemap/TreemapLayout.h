#pragma once

#include "tree/KeptTree.h"

#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <vector>

// One rectangle of a treemap: a file, a folder (its own tiles lie inside it,
// later in the list) or a folder's rest of items too small to show one by one.
struct TreemapTile {
    enum Kind : uint8_t { file, folder, merged };

    QRectF rect;                    // pixels
    uint64_t bytes = 0;             // the allocated bytes it stands for
    uint32_t entry = KeptEntry::none; // the kept entry; for a merged tile, the folder it lies in
    int32_t parent = -1;            // the folder's tile it lies in; -1: in the top folder
    uint32_t count = 1;             // items a merged tile stands for
    uint16_t depth = 0;             // 0: directly in the top folder
    Kind kind = file;
};

// A laid-out treemap, one plain list of rectangles shared by painting and hit
// testing: a parent's tile always comes before the tiles inside it.
struct TreemapLayout {
    std::vector<TreemapTile> tiles;
    QRectF bounds;
    uint64_t total = 0; // the top folder's allocated bytes
    // The innermost tile at `point`, or -1.
    int tileAt(QPointF point) const;
};

// The squarified layout (Bruls, Huizing, van Wijk, "Squarified Treemaps",
// 2000) of `folder`'s subtree in `bounds`, each tile's area proportional to
// its allocated size as the folder's sums count it. Items whose tile would
// cover less than minSide x minSide pixels are not laid out one by one: each
// folder's rest of them becomes one merged tile, and folders are not entered
// where their tiles get narrower than minSide, so the work follows the pixels.
TreemapLayout LayOutTreemap(const KeptTree& tree, uint32_t folder, QRectF bounds, double minSide = 3);

// The worst aspect ratio (long side over short side, at least 1) of a row of
// areas summing to `sum`, the smallest `smallest` and the largest `largest`,
// laid along a side of `side` pixels: what the squarified layout keeps low.
double WorstAspect(double sum, double smallest, double largest, double side);

// Squarifies `areas` (largest first, summing to the area of `rect`) into
// `rect`: one rectangle per area, in their order.
std::vector<QRectF> Squarify(const std::vector<double>& areas, QRectF rect);
