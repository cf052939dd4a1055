#pragma once

#include "charts/ChartColors.h"
#include "charts/ChartSource.h"
#include "charts/ChartText.h"

#include <QRect>
#include <QVector>

#include <cstdint>
#include <optional>

// Rows are 15 pixels apart; the first bar's top is at 31.
inline constexpr int BarRowPitch = 15;
inline constexpr int BarChartTop = 30;
inline constexpr int BarHeight = 13;
inline constexpr int MaxBarChartRows = 1000;

// One row of the bar chart.
struct BarChartRow {
    int index = 0;      // the row's index in display order
    int64_t value = 0;  // the charted value
    QRect bar;          // filled without outline; at least one pixel wide for a value of 0
    ChartColor colour = 0;
    ChartText name;     // cut off short of the bars
    ChartText valueText;
};

// Everything the bar chart draws on a box `width` pixels wide.
struct BarChart {
    std::optional<ChartText> message; // "Select an available drive..." and nothing else
    std::optional<ChartText> title;
    QVector<BarChartRow> rows;
    int64_t maximum = 1;
    // The height the box takes (15 per bar plus 44), which is also the scroll range;
    // none while no drive is available, when the box keeps its height.
    std::optional<int> boxHeight;
};

BarChart LayoutBarChart(const ChartSource& source, int width, const ChartTextMetrics& metrics);

// The charted row under a press at y (the box's own coordinates), or -1: rows
// take the lines from 15 * i + 30 to 15 * i + 44, row 0 from line 16.
int BarChartHitRow(const BarChart& chart, int y);
