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
    chart.free = units(geometry.availableBytes, unitDivisor);
    // The circle is what df calls the size: used and available space; root's
    // reserve is in neither, so wedges on the total would leave a gap before
    // 12 o'clock.
    const int64_t whole = chart.used + chart.free;
    if (chart.total <= 0 || whole <= 0)
        return chart;

    const double usedEnd = static_cast<double>(chart.used) * 360.0 / static_cast<double>(whole);
    const double freeEnd = 360.0;
    const ChartTextMetrics noText{[](const QString&) { return 0; }, [](const QString&) { return 0; }};
    if (std::optional<PieSegment> used = LayoutPieSegment(square, 0.0, usedEnd, clBlue, {}, {}, noText))
        chart.segments.push_back(*used);
    if (std::optional<PieSegment> free = LayoutPieSegment(square, usedEnd, freeEnd, clFuchsia, {}, {}, noText))
        chart.segments.push_back(*free);
    return chart;
}
