#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// Pictures the program draws itself, so that it ships no image files.

// The program's icon: a disk with its used space as a wedge.
QIcon ProgramIcon();
// Tool bar glyphs, 16 by 16.
QIcon PrintGlyph();
QIcon BarChartGlyph();
QIcon PieChartGlyph();
// A small framed caption for the About page, exactly `width` by `height` pixels.
QPixmap BadgePicture(const QString& text, int width, int height);
