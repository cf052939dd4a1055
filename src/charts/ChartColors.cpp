/*
 * Converts hue, saturation and value to the packed chart colour with the standard six-sector HSV
 * formula, and maps a row's share of the maximum onto the hue range.
 */
#include "charts/ChartColors.h"

#include <cmath>

namespace {

// Fraction to component, an exact half going to the even neighbour (the default
// rounding mode of nearbyint).
ChartColor component(double fraction)
{
    return static_cast<ChartColor>(std::nearbyint(fraction * 255.0));
}

} // namespace

ChartColor HsvToColor(double H, double S, double V)
{
    double h = H * 360.0;
    if (h >= 360.0)
        h = 0.0;
    h = h / 60.0;
    const int i = static_cast<int>(h);
    const double f = h - i;
    const double p = (1.0 - S) * V;
    const double q = (1.0 - S * f) * V;
    const double t = (1.0 - S * (1.0 - f)) * V;

    double red = V, green = t, blue = p;
    switch (i) {
    case 0: red = V; green = t; blue = p; break;
    case 1: red = q; green = V; blue = p; break;
    case 2: red = p; green = V; blue = t; break;
    case 3: red = p; green = q; blue = V; break;
    case 4: red = t; green = p; blue = V; break;
    default: red = V; green = p; blue = q; break;
    }
    // Example: HsvToColor(0.5, 1, 1) gives h 3, sector 3 and f 0, so red is p = 0, green is q = 1
    // and blue is V = 1, packed as 255 * 256 + 255 * 65536.
    return component(red) + 256u * component(green) + 65536u * component(blue);
}

ChartColor ChartItemColor(int64_t value, int64_t maximum)
{
    const double share = static_cast<double>(value) / static_cast<double>(maximum);
    return HsvToColor(0.1 + 0.8 * share, 0.8, 0.7);
}
