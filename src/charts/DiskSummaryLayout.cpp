#include "charts/DiskSummaryLayout.h"

#include <cmath>

namespace {

// Bytes to whole display units, an exact half to the even neighbour.
int64_t units(long double bytes, double divisor)
{
    return static_cast<int64_t>(std::nearbyint(bytes / divisor));
}

} // namespace

DiskSummaryChart LayoutDiskSummary(int width, int height, const DriveGeometry& geometry, double unitDivisor)
{
    DiskSummaryChart chart;
    if (geometry.clusterSize == 0)
        return chart;

    const int r = width * 9 / 20;
    PieSquare square;
    square.top = height / 2 - r;
    square.left = width / 2 - r;
    square.bottom = square.top + 2 * r;
    square.right = square.left + 2 * r;
    chart.square = square;

    chart.total = units(geometry.totalBytes, unitDivisor);
    chart.used = units(geometry.totalBytes - geometry.freeBytes, unitDivisor);
    chart.free = units(geometry.freeBytes, unitDivisor);
    if (chart.total <= 0)
        return chart;

    // The three counts are rounded apart, so the free wedge may end a little
    // before or after 12 o'clock.
    const double usedEnd = static_cast<double>(chart.used) * 360.0 / static_cast<double>(chart.total);
    const double freeEnd = static_cast<double>(chart.used + chart.free) * 360.0 / static_cast<double>(chart.total);
    const ChartTextMetrics noText{[](const QString&) { return 0; }, [](const QString&) { return 0; }};
    if (std::optional<PieSegment> used = LayoutPieSegment(square, 0.0, usedEnd, clBlue, {}, {}, noText))
        chart.segments.push_back(*used);
    if (std::optional<PieSegment> free = LayoutPieSegment(square, usedEnd, freeEnd, clFuchsia, {}, {}, noText))
        chart.segments.push_back(*free);
    return chart;
}
