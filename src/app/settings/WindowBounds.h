#pragma once

#include <QList>
#include <QRect>

#include <cstdint>
#include <optional>

// A window's bounds as the settings hold them: any four integers, taken
// together in 64 bits so that no sum of them overflows.
struct StoredBounds {
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;
};

// Where a window with `bounds` opens among screens whose available areas
// (without panels and docks) are `areas`: on the area it overlaps most, no
// larger than that area and moved inside it, so that its title bar can be
// reached. Nothing when it has no width or height, or overlaps no area (a
// monitor that is gone). Without any area, the bounds as they are.
std::optional<QRect> FitWindowBounds(const StoredBounds& bounds, const QList<QRect>& areas);
