/*
 * Draws computed chart layouts with a QPainter: white texts in the chart font at their top left
 * corners, wedges through drawPie with converted angles, and bars and stripes as filled
 * rectangles. Each step that changes the pen, brush or clip saves and restores the painter around
 * the change. Later steps therefore start from the state that beginTexts or the caller set.
 */
#include "charts/gui/ChartPainter.h"

#include "charts/gui/ChartFont.h"

#include <QFontMetrics>
#include <QPainter>

#include <limits>

namespace {

// Font, pen and brush of the chart texts; the brush stays off so texts never
// fill their background.
void beginTexts(QPainter& painter)
{
    painter.setFont(ChartFont());
    painter.setPen(Qt::white);
    painter.setBrush(Qt::NoBrush);
}

void drawOptional(QPainter& painter, const std::optional<ChartText>& text)
{
    if (text)
        DrawChartText(painter, *text);
}

} // namespace

QColor ToQColor(ChartColor colour)
{
    return QColor(ColorRed(colour), ColorGreen(colour), ColorBlue(colour));
}

void DrawChartText(QPainter& painter, const ChartText& text)
{
    // drawText takes a baseline, so the layout's top edge is moved down by the font's ascent.
    const int baseline = text.topLeft.y() + painter.fontMetrics().ascent();
    if (!text.clip) {
        painter.drawText(text.topLeft.x(), baseline, text.text);
        return;
    }
    // An empty clip draws nothing at all, whereas a text without a clip is drawn whole.
    if (text.clip->isEmpty())
        return;
    painter.save();
    // When the painter already clips to the area being painted, the text's own rectangle is
    // intersected with that area rather than replacing it.
    painter.setClipRect(*text.clip, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    painter.drawText(text.topLeft.x(), baseline, text.text);
    painter.restore();
}

void DrawPieSegment(QPainter& painter, const PieSegment& segment)
{
    const PieSquare& s = segment.square;
    const QtPieAngles angles = ToQtPieAngles(segment.startAngle, segment.endAngle);
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ToQColor(segment.colour));
    painter.drawPie(QRect(s.left, s.top, s.right - s.left, s.bottom - s.top), angles.start, angles.span);
    painter.restore();
    // Labels are drawn after the fill, so the wedge never covers them. The text pen and brush are
    // set inside a save and restore, leaving the painter as it was.
    if (segment.name || segment.valueText) {
        painter.save();
        beginTexts(painter);
        drawOptional(painter, segment.name);
        drawOptional(painter, segment.valueText);
        painter.restore();
    }
}

void PaintBarChart(QPainter& painter, const BarChart& chart)
{
    beginTexts(painter);
    drawOptional(painter, chart.message);
    drawOptional(painter, chart.title);
    // A long chart is mostly out of sight: rows whose lines lie outside the area
    // being painted are left out (a row draws nothing outside its 15 lines).
    int firstLine = std::numeric_limits<int>::min();
    int lastLine = std::numeric_limits<int>::max();
    // Without clipping every row is drawn. With clipping, a row is drawn only if its bar's top
    // lies within one BarRowPitch of the clip's bounds: a clip from 300 to 500 with a pitch of 15
    // draws tops from 285 to 515.
    if (painter.hasClipping()) {
        const QRect area = painter.clipBoundingRect().toAlignedRect();
        firstLine = area.top() - BarRowPitch;
        lastLine = area.bottom() + BarRowPitch;
    }
    for (const BarChartRow& row : chart.rows) {
        if (row.bar.top() < firstLine || row.bar.top() > lastLine)
            continue;
        DrawChartText(painter, row.name);
        // A zero-size bar is not filled, but its name and value are still drawn.
        if (!row.bar.isEmpty())
            painter.fillRect(row.bar, ToQColor(row.colour));
        DrawChartText(painter, row.valueText);
    }
}

void PaintPieChart(QPainter& painter, const PieChart& chart)
{
    beginTexts(painter);
    drawOptional(painter, chart.message);
    drawOptional(painter, chart.title);
    for (const PieSegment& segment : chart.segments)
        DrawPieSegment(painter, segment);
}

void PaintDiskSummary(QPainter& painter, const DiskSummaryChart& chart)
{
    // The disk summary's wedges carry no labels, so no text setup precedes them.
    for (const PieSegment& segment : chart.segments)
        DrawPieSegment(painter, segment);
}

void PaintAboutRamp(QPainter& painter, const QVector<AboutStripe>& stripes)
{
    for (const AboutStripe& stripe : stripes)
        painter.fillRect(stripe.rect, ToQColor(stripe.colour));
}
