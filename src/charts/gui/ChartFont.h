#pragma once

#include "charts/ChartText.h"

#include <QFont>

// The charts' font: a small sans font 9 pixels high. Every text of a chart is
// measured and drawn in it.
QFont ChartFont();

// Text measures of `font` for the chart layouts.
ChartTextMetrics ChartMetrics(const QFont& font = ChartFont());
