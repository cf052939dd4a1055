#pragma once

#include "charts/PieSegment.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <cmath>
#include <numbers>

// Pixel checks of drawn charts (widget and image tests only: needs Qt Gui).

// A point inside a pie's circle at `angle` (degrees clockwise from 12 o'clock),
// `fraction` of the radius out from the centre.
inline QPoint PointInPie(const PieSquare& s, double angle, double fraction)
{
    const double r = (s.right - s.left) / 2.0 * fraction;
    const double a = angle * std::numbers::pi / 180.0;
    return QPoint(static_cast<int>(std::lround((s.left + s.right) / 2.0 + r * std::sin(a))),
                  static_cast<int>(std::lround((s.top + s.bottom) / 2.0 - r * std::cos(a))));
}

// True when every pixel of `area` has `colour`.
inline bool AllPixelsOf(const QImage& image, const QRect& area, const QColor& colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}
