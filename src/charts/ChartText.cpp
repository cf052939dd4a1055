/*
 * Places a text's left edge half its measured width left of the box's middle, e.g. width 200 and a
 * text 40 wide give x 80.
 */
#include "charts/ChartText.h"

ChartText CentredChartText(const QString& text, int width, int y, const ChartTextMetrics& metrics)
{
    return ChartText{text, QPoint(width / 2 - metrics.width(text) / 2, y), std::nullopt};
}
