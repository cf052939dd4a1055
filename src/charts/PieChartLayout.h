#pragma once

#include "charts/ChartSource.h"
#include "charts/ChartText.h"
#include "charts/PieSegment.h"

#include <QVector>

#include <cstdint>
#include <optional>

inline constexpr int MaxPieChartRows = 10;
inline constexpr int MinPieRadius = 50;

// Everything the pie chart draws on a box `width` wide and as high as the visible
// part of the scroll box. The pie never scrolls: the box takes that height.
struct PieChart {
    int boxHeight = 0;
    std::optional<ChartText> message; // no drive, or a window too small: nothing else
    std::optional<ChartText> title;
    std::optional<PieSquare> square;
    QVector<PieSegment> segments;     // in list order; wedges under 1 degree left out
    int64_t maximum = 1;
    long double total = 0;
};

PieChart LayoutPieChart(const ChartSource& source, int width, int visibleHeight, const ChartTextMetrics& metrics);
