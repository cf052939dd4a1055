#pragma once

#include "tree/FileTypes.h"
#include "treemap/TreemapLayout.h"

#include <QColor>
#include <QImage>
#include <QSize>

// The colour of a category's tiles.
QColor FileCategoryColor(FileCategory category);

// Paints `layout` (laid out in a rectangle at 0,0 of `size`) of `tree` as a
// cushion treemap (van Wijk, van de Wetering, "Cushion Treemaps", 1999): each
// tile shaded as a ridge on the ridges of the folders holding it, coloured by
// its file type, folders framed, a folder's rest of small items hatched.
// Touches no widget: may run on any thread.
QImage PaintTreemap(const KeptTree& tree, const TreemapLayout& layout, QSize size);

// The two marks painted over the cushions, drawn straight into the image's
// lines on the very pixels an aliased QPainter gives them (without its cost
// per call, which on a quarter of a million tiles was most of the painting):
// a folder's rest of small items hatched with Qt::BDiagPattern in dark grey,
// and a folder's frame, a one-pixel pen along `rect` shrunk by half a pixel.
void HatchTreemapRest(QImage& image, const QRectF& rect);
void FrameTreemapFolder(QImage& image, const QRectF& rect);
