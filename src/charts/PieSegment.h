#pragma once

#include "charts/ChartColors.h"
#include "charts/ChartText.h"

#include <QPoint>

#include <optional>

// The square a pie's circle is inscribed in. Right = Left + diameter and
// Bottom = Top + diameter, so the centre is ((Left + Right) / 2, (Top + Bottom) / 2).
struct PieSquare {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const PieSquare&) const = default;
};

// One wedge of a pie, from `startAngle` to `endAngle` in degrees, measured
// clockwise from 12 o'clock. Wide wedges carry their name and value text outside
// the circle; a label with an empty text is left out.
struct PieSegment {
    PieSquare square;
    double startAngle = 0;
    double endAngle = 0;
    ChartColor colour = 0;
    std::optional<ChartText> name;
    std::optional<ChartText> valueText;
};

// Wedges narrower than this are not drawn at all; wider than the label threshold
// they are labelled.
inline constexpr double MinPieSegmentDegrees = 1.0;
inline constexpr double PieLabelDegrees = 15.0;

// The point at `angle` on the circle of the square scaled by `scale` about its
// centre (1 on the rim, 1.1 for a label's anchor), rounded half to even.
QPoint PiePoint(const PieSquare& square, double angle, double scale = 1.0);

// The wedge from a1 to a2 and its labels; none when it is narrower than 1 degree.
std::optional<PieSegment> LayoutPieSegment(const PieSquare& square, double a1, double a2, ChartColor colour,
                                           const QString& name, const QString& valueText,
                                           const ChartTextMetrics& metrics);

// A wedge as QPainter::drawPie takes it: angles in 1/16 degree, counter-clockwise
// from 3 o'clock; the span is negative, as the wedge runs clockwise. Both ends are
// rounded on their own so that neighbouring wedges meet without gap or overlap;
// a wedge of 360 degrees is the full circle.
struct QtPieAngles {
    int start = 0;
    int span = 0;

    bool operator==(const QtPieAngles&) const = default;
};
QtPieAngles ToQtPieAngles(double startAngle, double endAngle);
