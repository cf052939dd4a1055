/*
 * Lays out the treemap of one kept-tree entry over a rectangle of the requested size, paints it
 * and saves it through WritePng. A PictureApplication stays alive while this happens.
 */
#include "app/cli/gui/TreemapCommand.h"

#include "app/cli/gui/ChartCommand.h"
#include "app/cli/gui/PictureApplication.h"
#include "treemap/TreemapLayout.h"
#include "treemap/gui/TreemapPainter.h"

QString WriteTreemapChart(const KeptTree& tree, uint32_t folder, QSize size, const QByteArray& pngFile)
{
    PictureApplication app;
    const TreemapLayout layout = LayOutTreemap(tree, folder, QRectF(QPointF(0, 0), QSizeF(size)));
    return WritePng(PaintTreemap(tree, layout, size), pngFile);
}
