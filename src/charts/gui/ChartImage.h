#pragma once

#include "charts/BarChartLayout.h"
#include "charts/DiskSummaryLayout.h"
#include "charts/PieChartLayout.h"

#include <QColor>
#include <QImage>
#include <QSize>

// Charts as pictures, drawn by the same painters as the window's boxes on the
// same backgrounds: black for the Chart page, `background` for the disk summary.

// As tall as the chart makes its box; `keptHeight` when the chart leaves the
// height alone (no drive available).
QImage BarChartImage(const BarChart& chart, int width, int keptHeight);
QImage PieChartImage(const PieChart& chart, int width);
QImage DiskSummaryImage(const DiskSummaryChart& chart, QSize size, const QColor& background);
