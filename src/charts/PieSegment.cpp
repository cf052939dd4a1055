/*
 * Converts angles in degrees, clockwise from 12 o'clock, into points on a pie's square and into
 * the angles QPainter::drawPie takes. LayoutPieSegment drops wedges under 1 degree and labels
 * wedges wider than 15 degrees. It places the labels around an anchor just outside the rim, on the
 * right or the left depending on the wedge's middle angle.
 */
#include "charts/PieSegment.h"

#include <cmath>
#include <numbers>

namespace {

int roundHalfEven(double v)
{
    // Under the default rounding mode, nearbyint rounds an exact half to even: 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(v));
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

QPoint PiePoint(const PieSquare& square, double angle, double scale)
{
    const double rx = (square.right - square.left) / 2.0;
    const double ry = (square.bottom - square.top) / 2.0;
    const double cx = (square.left + square.right) / 2.0;
    const double cy = (square.top + square.bottom) / 2.0;
    // Sine for x and minus cosine for y put 0 degrees at the top and 90 at the right, with y
    // growing downwards. Angle 90 at scale 1 on the square 0,0,200,200 gives (200, 100).
    return QPoint(roundHalfEven(cx + scale * rx * std::sin(radians(angle))),
                  roundHalfEven(cy - scale * ry * std::cos(radians(angle))));
}

std::optional<PieSegment> LayoutPieSegment(const PieSquare& square, double a1, double a2, ChartColor colour,
                                           const QString& name, const QString& valueText,
                                           const ChartTextMetrics& metrics)
{
    if (a2 - a1 < MinPieSegmentDegrees)
        return std::nullopt;
    PieSegment segment{square, a1, a2, colour, std::nullopt, std::nullopt};
    // Wedges of 1 to 15 degrees are kept without labels.
    if (a2 - a1 <= PieLabelDegrees)
        return segment;

    // The anchor lies on the wedge's middle line, a tenth of the radius outside the
    // circle. Right of 12 o'clock the texts start there, left of it they end there.
    const double middle = (a1 + a2) / 2.0;
    const QPoint anchor = PiePoint(square, middle, 1.1);
    const int wn = metrics.width(name), hn = metrics.height(name);
    const int wv = metrics.width(valueText), hv = metrics.height(valueText);
    QPoint namePos, valuePos;
    // A middle below 180 lies on the right half, where the texts run rightwards from the anchor;
    // otherwise they end at it. The name sits above the anchor and the value below it, 5 pixels
    // further out.
    if (middle < 180.0) {
        namePos = QPoint(anchor.x(), anchor.y() - hn);
        valuePos = QPoint(anchor.x() + 5, anchor.y());
    } else {
        namePos = QPoint(anchor.x() - wn, anchor.y() - hn);
        valuePos = QPoint(anchor.x() - 5 - wv, anchor.y());
    }
    // Each label's clip is its own measured box, so its text draws nothing outside that box.
    if (!name.isEmpty())
        segment.name = ChartText{name, namePos, QRect(namePos, QSize(wn, hn))};
    if (!valueText.isEmpty())
        segment.valueText = ChartText{valueText, valuePos, QRect(valuePos, QSize(wv, hv))};
    return segment;
}

QtPieAngles ToQtPieAngles(double startAngle, double endAngle)
{
    // Clockwise from 12 o'clock to counter-clockwise from 3 o'clock: 90 - a.
    const int start = roundHalfEven((90.0 - startAngle) * 16.0);
    // Rounding both ends and subtracting, rather than rounding the span, makes each wedge's end
    // equal the next wedge's start. 0 to 90 degrees gives start 1440 and span -1440.
    const int end = roundHalfEven((90.0 - endAngle) * 16.0);
    return QtPieAngles{start, end - start};
}
