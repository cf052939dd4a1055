/*
 * Picks the available area that a stored window rectangle overlaps most and fits the rectangle
 * inside it, doing all arithmetic in 64 bits before narrowing to QRect.
 */
#include "app/settings/WindowBounds.h"

#include <algorithm>

namespace {

// The length that [start, start + length) and [areaStart, areaStart + areaLength)
// have in common; 0 when they do not meet.
int64_t overlap(int64_t start, int64_t length, int64_t areaStart, int64_t areaLength)
{
    const int64_t from = std::max(start, areaStart);
    const int64_t to = std::min(start + length, areaStart + areaLength);
    // For [0, 100) and [50, 250): from is 50, to is 100, so 50.
    return std::max<int64_t>(0, to - from);
}

} // namespace

std::optional<QRect> FitWindowBounds(const StoredBounds& b, const QList<QRect>& areas)
{
    if (b.width <= 0 || b.height <= 0)
        return std::nullopt;
    if (areas.isEmpty()) {
        // With no area to cut to, a size beyond int cannot become a QRect.
        if (b.width > INT32_MAX || b.height > INT32_MAX)
            return std::nullopt;
        return QRect(int(b.left), int(b.top), int(b.width), int(b.height));
    }

    const QRect* best = nullptr;
    int64_t bestShared = 0;
    for (const QRect& area : areas) {
        const int64_t shared = overlap(b.left, b.width, area.x(), area.width()) *
                               overlap(b.top, b.height, area.y(), area.height());
        // Strictly greater: on a tie the earlier area wins, and an area with no overlap is never
        // chosen.
        if (shared > bestShared) {
            bestShared = shared;
            best = &area;
        }
    }
    if (!best)
        return std::nullopt;

    const int64_t width = std::min<int64_t>(b.width, best->width());
    const int64_t height = std::min<int64_t>(b.height, best->height());
    // The width is at most the area's, so the upper limit never falls below the lower. Area x 0,
    // width 1920, window left 1800, width 400: the limit is 1520, so left becomes 1520.
    const int64_t left = std::clamp<int64_t>(b.left, best->x(), int64_t(best->x()) + best->width() - width);
    const int64_t top = std::clamp<int64_t>(b.top, best->y(), int64_t(best->y()) + best->height() - height);
    return QRect(int(left), int(top), int(width), int(height));
}
