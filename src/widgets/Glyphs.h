#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Pictures the program draws itself, and its icon.

// The program's icon, drawn from its SVG (a folder with bars and a disk's pie).
QIcon ProgramIcon();
// Tool bar glyphs, 16 by 16.
QIcon PrintGlyph();
QIcon BarChartGlyph();
QIcon PieChartGlyph();
// A small framed caption for the About page, exactly `width` by `height` pixels.
QPixmap BadgePicture(const QString& text, int width, int height);
