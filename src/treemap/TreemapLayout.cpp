/*
 * Lays a folder's subtree out as nested rectangles. Subtree sizes are summed once per entry; then
 * folders are popped from a stack, each one's children split into tiles big enough to show and one
 * merged rest, sorted largest first and squarified into its rectangle. Each tile is appended with
 * its folder's tile as parent, and folders wide enough are pushed for later, so parents always
 * precede their contents.
 */
#include "treemap/TreemapLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A child with its subtree's bytes, or the merged rest with how many children it holds.
struct Item {
    uint64_t bytes;
    uint32_t entry;  // KeptEntry::none: the merged rest
    uint32_t count;
};

// Each entry's allocated bytes under `folder` as the folder's sums count
// them, folders holding their subtree's; indexed by entry.
std::vector<uint64_t> subtreeBytes(const KeptTree& tree, uint32_t folder)
{
    std::vector<uint64_t> bytes(tree.indexEnd(), 0);
    // One running sum per open folder; a closed folder's total joins the one below it.
    std::vector<uint64_t> running{0}; // the open folders' sums so far
    WalkKeptTree(
        tree, folder,
        [&](uint32_t, const KeptEntry&, int) {
            running.push_back(0);
            return true;
        },
        [&](uint32_t index, const KeptEntry& e, bool counted) {
            // A file the walk marks as not counted keeps 0 bytes.
            const uint64_t b = counted ? tree.allocated(e) : 0;
            bytes[index] = b;
            running.back() = SaturatingAdd(running.back(), b);
        },
        [&](uint32_t index, const KeptEntry&) {
            const uint64_t sum = running.back();
            running.pop_back();
            bytes[index] = sum;
            if (!running.empty())
                running.back() = SaturatingAdd(running.back(), sum);
        });
    return bytes;
}

} // namespace

double WorstAspect(double sum, double smallest, double largest, double side)
{
    // A row with no area or no side counts as infinitely bad.
    if (sum <= 0 || smallest <= 0 || side <= 0)
        return HUGE_VAL;
    // A row is sum/side thick and an item side*area/sum long, giving side²·largest/sum² for the
    // largest item and sum²/(side²·smallest) for the smallest.
    const double side2 = side * side, sum2 = sum * sum;
    return std::max(side2 * largest / sum2, sum2 / (side2 * smallest));
}

std::vector<QRectF> Squarify(const std::vector<double>& areas, QRectF rect)
{
    std::vector<QRectF> out;
    out.reserve(areas.size());
    double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const size_t n = areas.size();
    size_t i = 0;
    // For example, areas 12, 8, 4 in 6x4: 12 alone has aspect 1.33 and adding 8 makes it 3.13, so
    // 12 is a 3x4 column; in the 3x4 left, 8 takes a 3x2.67 row; 4 fills the last 3x1.33.
    while (i < n) {
        const double side = std::min(w, h);
        double sum = areas[i], worst = WorstAspect(areas[i], areas[i], areas[i], side);
        size_t j = i + 1;
        for (; j < n; ++j) {
            // areas[i] is the row's largest and areas[j] its smallest only because the areas come
            // largest first.
            const double next = WorstAspect(sum + areas[j], areas[j], areas[i], side);
            if (next > worst)
                break;
            sum += areas[j];
            worst = next;
        }
        // The last row takes all that is left and each row's last item ends at the far edge, so
        // rounding leaves no gap.
        const bool last = j == n;
        if (w >= h) { // a column along the left side
            const double thickness = last ? w : (side > 0 ? sum / side : 0);
            double at = y;
            for (size_t k = i; k < j; ++k) {
                const double end = k + 1 == j ? y + h : at + (sum > 0 ? areas[k] / sum * h : 0);
                out.emplace_back(x, at, thickness, end - at);
                at = end;
            }
            x += thickness;
            w -= thickness;
        } else { // a row along the top
            const double thickness = last ? h : (side > 0 ? sum / side : 0);
            double at = x;
            for (size_t k = i; k < j; ++k) {
                const double end = k + 1 == j ? x + w : at + (sum > 0 ? areas[k] / sum * w : 0);
                out.emplace_back(at, y, end - at, thickness);
                at = end;
            }
            y += thickness;
            h -= thickness;
        }
        i = j;
    }
    return out;
}

TreemapLayout LayOutTreemap(const KeptTree& tree, uint32_t folder, QRectF bounds, double minSide)
{
    TreemapLayout layout;
    layout.bounds = bounds;
    // An empty tree or empty bounds gives no tiles and a total of 0.
    if (tree.empty() || bounds.width() <= 0 || bounds.height() <= 0)
        return layout;
    const std::vector<uint64_t> bytes = subtreeBytes(tree, folder);
    layout.total = bytes[folder];
    const double minArea = minSide * minSide;

    struct Work {
        uint32_t folder;
        QRectF rect;
        // Its index in layout.tiles, which becomes the parent of the tiles laid inside it.
        int32_t tile; // the folder's tile; -1 for the top
        uint16_t depth;
    };
    std::vector<Work> work{{folder, bounds, -1, 0}};
    std::vector<Item> items;
    std::vector<double> areas;
    while (!work.empty()) {
        const Work w = work.back();
        work.pop_back();
        const uint64_t total = bytes[w.folder];
        if (total == 0)
            continue;
        // Pixels per byte in this folder: 100x100 pixels for 10000 bytes gives 1, so at minSide 3
        // a child under 9 bytes joins the rest.
        const double scale = w.rect.width() * w.rect.height() / static_cast<double>(total);
        // The items big enough to show, and the rest as one.
        items.clear();
        Item rest{0, KeptEntry::none, 0};
        for (uint32_t child = tree.entry(w.folder).firstChild; child != KeptEntry::none;
             child = tree.entry(child).nextSibling) {
            const uint64_t b = bytes[child];
            if (b == 0)
                continue;
            if (static_cast<double>(b) * scale >= minArea) {
                items.push_back({b, child, 1});
            } else {
                rest.bytes = SaturatingAdd(rest.bytes, b);
                ++rest.count;
            }
        }
        if (rest.count > 0)
            items.push_back(rest);
        // Ties go by entry, so equal sizes always lay out in one order.
        std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.bytes != b.bytes ? a.bytes > b.bytes : a.entry < b.entry;
        });
        areas.clear();
        for (const Item& item : items)
            areas.push_back(static_cast<double>(item.bytes) * scale);
        const std::vector<QRectF> rects = Squarify(areas, w.rect);
        for (size_t k = 0; k < items.size(); ++k) {
            const Item& item = items[k];
            TreemapTile tile;
            tile.rect = rects[k];
            tile.bytes = item.bytes;
            tile.parent = w.tile;
            tile.depth = w.depth;
            if (item.entry == KeptEntry::none) {
                tile.kind = TreemapTile::merged;
                tile.entry = w.folder;
                tile.count = item.count;
            } else {
                tile.entry = item.entry;
                tile.kind = tree.entry(item.entry).is(KeptEntry::folder) ? TreemapTile::folder : TreemapTile::file;
            }
            layout.tiles.push_back(tile);
            if (tile.kind == TreemapTile::folder && tile.rect.width() >= minSide && tile.rect.height() >= minSide)
                work.push_back({item.entry, tile.rect, static_cast<int32_t>(layout.tiles.size() - 1),
                                static_cast<uint16_t>(w.depth + 1)});
        }
    }
    return layout;
}

int TreemapLayout::tileAt(QPointF point) const
{
    // Inner tiles come after the ones holding them: the last hit is the innermost.
    for (size_t i = tiles.size(); i-- > 0;) {
        const QRectF& r = tiles[i].rect;
        // Half-open, so a point on an edge two tiles share hits only the right or lower one.
        if (point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom())
            return static_cast<int>(i);
    }
    return -1;
}
