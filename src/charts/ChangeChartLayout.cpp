/*
 * Lays out a comparison as a diverging bar chart that reuses the bar chart's row geometry. A first
 * pass over at most MaxBarChartRows items finds the largest growth and the largest shrink. Their
 * sum scales every bar, and the axis stands the largest shrink's share of the span right of the
 * names.
 */
#include "charts/ChangeChartLayout.h"

#include <algorithm>
#include <limits>

BarChart LayoutChangeChart(const QVector<ChangeChartItem>& items, const QString& title, int width,
                           const ChartTextMetrics& metrics)
{
    BarChart chart;
    const int n = static_cast<int>(std::min<qsizetype>(items.size(), MaxBarChartRows));
    const int left = width / 3;
    chart.title = ChartText{title, QPoint(left, 4), std::nullopt};

    uint64_t largestGrowth = 0;
    uint64_t largestShrink = 0;
    for (int i = 0; i < n; ++i) {
        const ChangeChartItem& item = items[i];
        uint64_t& largest = item.negative ? largestShrink : largestGrowth;
        largest = std::max(largest, item.magnitude);
    }
    // The bars share the width right of the names, less 10 pixels; products
    // are formed in 128 bits so that no size can overflow them.
    const int64_t span = std::max(0, width - left - 10);
    const unsigned __int128 total = static_cast<unsigned __int128>(largestGrowth) + largestShrink;
    // Example: a span of 300 with a largest shrink of 100 and a largest growth of 200 gives a
    // total of 300, so the axis is 100 pixels right of left and a 50-byte change gets a bar 51
    // pixels long; when every magnitude is zero, every bar is 1 pixel.
    const auto scaled = [&](uint64_t bytes) {
        return total == 0 ? 0 : static_cast<int>(static_cast<unsigned __int128>(span) * bytes / total);
    };
    const int axis = left + scaled(largestShrink);
    // Magnitudes beyond the int64_t maximum are clamped for value and maximum, while bar lengths
    // are scaled from the full 64-bit magnitude.
    constexpr uint64_t largestValue = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    chart.maximum = static_cast<int64_t>(std::max<uint64_t>(1, std::min(largestValue, std::max(largestGrowth, largestShrink))));

    chart.rows.resize(n);
    for (int i = 0; i < n; ++i) {
        const ChangeChartItem& item = items[i];
        BarChartRow& r = chart.rows[i];
        r.index = i;
        const auto limited = static_cast<int64_t>(std::min(item.magnitude, largestValue));
        r.value = item.negative ? -limited : limited;
        const int top = BarRowPitch * i + BarChartTop + 1;
        const int length = 1 + scaled(item.magnitude);
        r.bar = item.negative ? QRect(axis - length, top, length, BarHeight) : QRect(axis, top, length, BarHeight);
        r.colour = item.uncertain ? ChangeUncertainColor : item.negative ? ChangeShrinkColor : ChangeGrowthColor;

        const int y = top + (BarHeight - metrics.height(item.name)) / 2;
        r.name = ChartText{item.name, QPoint(5, y), QRect(5, top, std::max(0, left - 10), BarHeight)};

        const int textWidth = metrics.width(item.valueText);
        // A shrink's text starts just right of the axis; a growth's text follows its bar unless it
        // would pass width, and then it ends 3 pixels left of the axis.
        int x = axis + 3;
        if (!item.negative) {
            x = axis + length + 3;
            if (x + textWidth > width)
                x = axis - 3 - textWidth;
        }
        r.valueText = ChartText{item.valueText, QPoint(x, y), std::nullopt};
    }
    chart.boxHeight = BarRowPitch * n + BarChartTop + 14;
    return chart;
}
