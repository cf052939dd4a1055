/*
 * Lays out the Chart page's pie from the first MaxPieChartRows rows. Each row is a wedge whose
 * angle is its share of those rows' summed values, and the wedges run clockwise from 12 o'clock in
 * row order. A missing drive or a radius under MinPieRadius gives only a centred message. The
 * result is plain data that the painters draw.
 */
#include "charts/PieChartLayout.h"

#include "charts/ChartColors.h"
#include "charts/ChartedColumn.h"

#include <algorithm>
#include <array>

PieChart LayoutPieChart(const ChartSource& source, int width, int visibleHeight, const ChartTextMetrics& metrics)
{
    PieChart chart;
    chart.boxHeight = visibleHeight;
    const int W = width, H = visibleHeight;
    if (!source.driveAvailable) {
        chart.message = CentredChartText(NoDriveMessage, W, 4, metrics);
        return chart;
    }

    // Rows past the tenth are left out of both the total and the wedges, so the ten shown wedges
    // fill the whole circle.
    const int n = static_cast<int>(std::min<qsizetype>(source.rows.size(), MaxPieChartRows));
    const int column = ChartedColumn(source.sortColumn);
    // The circle takes two thirds of the smaller of the width and the height less
    // the title's 20 pixels.
    const int r = std::min(H - 20, W) / 3;
    if (r < MinPieRadius) {
        chart.message = CentredChartText(WindowTooSmallMessage, W, 4, metrics);
        return chart;
    }
    PieSquare square;
    // Centres the circle in the height below the title and moves it down 10 pixels. With H = 320
    // and W = 600, r = 100 and top = 150 - 100 + 10 = 60.
    square.top = (H - 20) / 2 - r + 10;
    square.left = W / 2 - r;
    square.bottom = square.top + 2 * r;
    square.right = square.left + 2 * r;
    chart.square = square;

    if (n > 0)
        chart.title = CentredChartText(ChartTitle(source.sortColumn, source.nodeText), W, 4, metrics);

    std::array<int64_t, MaxPieChartRows> values{};
    for (int i = 0; i < n; ++i) {
        values[i] = ChartValue(source.rows[i], column);
        chart.maximum = std::max(chart.maximum, values[i]);
        chart.total += values[i];
    }
    // With no rows, or all values 0, the square is kept but holds no wedges, and the angles are
    // never divided by a zero total.
    if (chart.total <= 0)
        return chart;

    // A slice too narrow to draw still counts in the running sum, so the slices
    // after it keep their places.
    long double running = 0;
    for (int i = 0; i < n; ++i) {
        const ReportRow& row = source.rows[i];
        // Both ends come from running sums rather than from rounded widths, so each wedge starts
        // where the previous one ended and the last ends at 360. Values 3 and 1 give 0 to 270 and
        // 270 to 360.
        const double a1 = static_cast<double>(running * 360 / chart.total);
        const double a2 = static_cast<double>((running + values[i]) * 360 / chart.total);
        if (std::optional<PieSegment> segment =
                LayoutPieSegment(square, a1, a2, ChartItemColor(values[i], chart.maximum), row.name(),
                                 ChartValueText(source, row, column), metrics))
            chart.segments.push_back(*segment);
        running += values[i];
    }
    return chart;
}
