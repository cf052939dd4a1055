#pragma once

#include <cstdint>

// A colour as the charts compute it: red + 256 * green + 65536 * blue, each
// component 0 to 255. Painters turn it into a QColor; the logic never needs one.
using ChartColor = uint32_t;

inline constexpr ChartColor clBlack = 0x000000;
inline constexpr ChartColor clWhite = 0xFFFFFF;
inline constexpr ChartColor clBlue = 0xFF0000;
inline constexpr ChartColor clFuchsia = 0xFF00FF;

constexpr int ColorRed(ChartColor c) { return static_cast<int>(c & 0xFF); }
constexpr int ColorGreen(ChartColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int ColorBlue(ChartColor c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr ChartColor ColorFromRgb(int red, int green, int blue)
{
    return static_cast<ChartColor>(red) + 256u * static_cast<ChartColor>(green)
         + 65536u * static_cast<ChartColor>(blue);
}

// Hue H as a fraction of a turn (0 red, 1/3 green, 2/3 blue; 1 or more counts as 0),
// saturation S and value V from 0 to 1. Components are rounded half to even.
ChartColor HsvToColor(double H, double S, double V);

// The colour of one charted row: its hue runs from 36 degrees for 0 to 324 degrees
// for the chart's maximum, so rows of similar size get similar colours.
// maximum is at least 1.
ChartColor ChartItemColor(int64_t value, int64_t maximum);
