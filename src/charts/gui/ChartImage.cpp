/*
 * Renders chart layouts into RGB32 images by filling a background and running the same painters
 * the window uses. An exported picture is therefore laid out and coloured as on screen.
 */
#include "charts/gui/ChartImage.h"

#include "charts/gui/ChartPainter.h"

#include <QPainter>

namespace {

QImage blankImage(QSize size, const QColor& background)
{
    // Format_RGB32 has no alpha channel, so the fill gives an opaque background under every
    // drawing.
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

} // namespace

QImage BarChartImage(const BarChart& chart, int width, int keptHeight)
{
    // A bar chart that sets no box height (no drive available) takes the caller's kept height
    // instead.
    QImage image = blankImage(QSize(width, chart.boxHeight.value_or(keptHeight)), Qt::black);
    QPainter painter(&image);
    PaintBarChart(painter, chart);
    return image;
}

QImage PieChartImage(const PieChart& chart, int width)
{
    QImage image = blankImage(QSize(width, chart.boxHeight), Qt::black);
    QPainter painter(&image);
    PaintPieChart(painter, chart);
    return image;
}

QImage DiskSummaryImage(const DiskSummaryChart& chart, QSize size, const QColor& background)
{
    QImage image = blankImage(size, background);
    QPainter painter(&image);
    PaintDiskSummary(painter, chart);
    return image;
}
