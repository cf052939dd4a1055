#pragma once

#include "charts/BarChartLayout.h"

#include <QString>
#include <QVector>

#include <cstdint>

// One entry of a comparison as the change chart shows it.
struct ChangeChartItem {
    QString name;
    bool negative = false;  // a shrink
    uint64_t magnitude = 0; // bytes
    bool uncertain = false; // its change is measured but not to be trusted
    QString valueText;      // the change as the report writes it ("+1,234KB")
};

// Growth to the right of the axis, shrink to its left, each in a colour of its
// own; a change that cannot be trusted in grey.
inline constexpr ChartColor ChangeGrowthColor = ColorFromRgb(220, 60, 50);
inline constexpr ChartColor ChangeShrinkColor = ColorFromRgb(60, 170, 80);
inline constexpr ChartColor ChangeUncertainColor = ColorFromRgb(140, 140, 140);

// The bar chart of a comparison on a box `width` pixels wide: rows and names
// placed as the bar chart places them (so BarChartHitRow finds them), each bar
// drawn from an axis that splits the bars' room in the ratio of the largest
// shrink to the largest growth. A zero change is one pixel at the axis. A
// growth's text follows its bar, or stands left of the axis where it would
// run off the box; a shrink's text stands right of the axis. `value` is the
// change's bytes with its sign (limited to 64 bits); `maximum` the largest
// magnitude. No items: the title alone.
BarChart LayoutChangeChart(const QVector<ChangeChartItem>& items, const QString& title, int width,
                           const ChartTextMetrics& metrics);
