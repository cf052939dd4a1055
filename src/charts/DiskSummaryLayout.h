#pragma once

#include "scan/DriveGeometry.h"
#include "charts/PieSegment.h"

#include <QVector>

#include <cstdint>
#include <optional>

// The Summary page's circle of the current drive: used space blue from 12 o'clock
// clockwise, the space available to users fuchsia after it, the two making the
// whole circle. Sizes are counted in display units.
struct DiskSummaryChart {
    std::optional<PieSquare> square; // none while no drive is available
    int64_t total = 0;
    int64_t used = 0;
    int64_t free = 0;                // available to unprivileged users
    QVector<PieSegment> segments;    // wedges under 1 degree left out
};

DiskSummaryChart LayoutDiskSummary(int width, int height, const DriveGeometry& geometry, double unitDivisor);
