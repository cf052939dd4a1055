#pragma once

#include "charts/AboutRampLayout.h"
#include "charts/BarChartLayout.h"
#include "charts/DiskSummaryLayout.h"
#include "charts/PieChartLayout.h"

#include <QColor>
#include <QVector>

class QPainter;

// The painters draw a chart that its layout has computed, and nothing else: every
// position, size, text and colour comes from the layout value. They draw on any
// paint device (a widget, an image) and leave the background to the caller: the
// chart area is black, the disk summary's box the button face.
// Texts are drawn in ChartFont(), in white.

QColor ToQColor(ChartColor colour);

// One text at its top left corner, cut off at its clip rectangle if it has one.
void DrawChartText(QPainter& painter, const ChartText& text);

// One wedge, filled with its colour and outlined with a black one-pixel pen, then
// its labels.
void DrawPieSegment(QPainter& painter, const PieSegment& segment);

void PaintBarChart(QPainter& painter, const BarChart& chart);
void PaintPieChart(QPainter& painter, const PieChart& chart);
void PaintDiskSummary(QPainter& painter, const DiskSummaryChart& chart);
void PaintAboutRamp(QPainter& painter, const QVector<AboutStripe>& stripes);
