#include "treemap/gui/TreemapPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The cushion's surface over a tile: z = a2x x^2 + a1x x + a2y y^2 + a1y y.
struct Surface {
    double a1x = 0, a2x = 0, a1y = 0, a2y = 0;
};

// A ridge of height h over [from, to] added to a surface's coefficients.
void addRidge(double from, double to, double h, double& a1, double& a2)
{
    if (to - from <= 0)
        return;
    a1 += 4 * h * (to + from) / (to - from);
    a2 -= 4 * h / (to - from);
}

constexpr double ridgeHeight = 0.5;  // of the top level's ridges
constexpr double ridgeFalloff = 0.75; // each level down, ridges this much lower
constexpr double ambient = 0.25;
constexpr double diffuse = 0.75;
// Light from the upper left, towards the viewer (normalized).
constexpr double lightX = -0.09759, lightY = -0.19518, lightZ = 0.9759;

QColor folderColor()
{
    return QColor(0xa0, 0xa0, 0xa0);
}

} // namespace

QColor FileCategoryColor(FileCategory category)
{
    switch (category) {
    case FileCategory::images: return QColor(0x3c, 0xb4, 0x4b);
    case FileCategory::video: return QColor(0xe6, 0x4b, 0x3c);
    case FileCategory::audio: return QColor(0xf0, 0xa0, 0x30);
    case FileCategory::documents: return QColor(0x46, 0x82, 0xe6);
    case FileCategory::archives: return QColor(0x91, 0x5a, 0xd2);
    case FileCategory::sourceCode: return QColor(0x2a, 0xc8, 0xc8);
    case FileCategory::programs: return QColor(0xe0, 0x50, 0xb4);
    case FileCategory::others: break;
    }
    return QColor(0xc8, 0xc8, 0x8c);
}

QImage PaintTreemap(const KeptTree& tree, const TreemapLayout& layout, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x40, 0x40));
    const auto& tiles = layout.tiles;
    std::vector<Surface> surfaces(tiles.size());
    std::vector<bool> holdsTiles(tiles.size(), false);
    for (const TreemapTile& t : tiles)
        if (t.parent >= 0)
            holdsTiles[size_t(t.parent)] = true;

    FileTypeSorter sorter;
    std::string buffer;
    struct Column {
        float lit;     // the normal's x part times the light's
        float squared; // the normal's x part squared, plus its z part (1) squared
    };
    std::vector<Column> columns;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const TreemapTile& t = tiles[i];
        Surface s = t.parent >= 0 ? surfaces[size_t(t.parent)] : Surface{};
        const double h = ridgeHeight * std::pow(ridgeFalloff, t.depth);
        addRidge(t.rect.left(), t.rect.right(), h, s.a1x, s.a2x);
        addRidge(t.rect.top(), t.rect.bottom(), h, s.a1y, s.a2y);
        surfaces[i] = s;
        if (holdsTiles[i])
            continue; // covered by what it holds

        QColor base = folderColor();
        if (t.kind == TreemapTile::file) {
            const KeptEntry& e = tree.entry(t.entry);
            base = FileCategoryColor(sorter.categorize(FileTypeSorter::suffixOf(tree.name(t.entry), buffer),
                                                       e.is(KeptEntry::hasMode) ? e.mode : 0));
        }
        const int x0 = std::clamp(int(std::lround(t.rect.left())), 0, size.width());
        const int x1 = std::clamp(int(std::lround(t.rect.right())), 0, size.width());
        const int y0 = std::clamp(int(std::lround(t.rect.top())), 0, size.height());
        const int y1 = std::clamp(int(std::lround(t.rect.bottom())), 0, size.height());
        // The normal's x part depends on the column only, its y part on the row only.
        columns.resize(size_t(std::max(0, x1 - x0)));
        for (int x = x0; x < x1; ++x) {
            const float nx = float(-(2 * s.a2x * (x + 0.5) + s.a1x));
            columns[size_t(x - x0)] = {nx * float(lightX), nx * nx + 1};
        }
        const float r = float(base.red()), g = float(base.green()), b = float(base.blue());
        for (int y = y0; y < y1; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            const float ny = float(-(2 * s.a2y * (y + 0.5) + s.a1y));
            const float lightOfRow = ny * float(lightY) + float(lightZ);
            const float ny2 = ny * ny;
            for (int x = x0; x < x1; ++x) {
                const Column& c = columns[size_t(x - x0)];
                const float cosine = (c.lit + lightOfRow) / std::sqrt(c.squared + ny2);
                const float light = float(ambient) + float(diffuse) * std::max(0.0f, cosine);
                line[x] = qRgb(std::min(255, int(r * light)), std::min(255, int(g * light)), std::min(255, int(b * light)));
            }
        }
    }

    QPainter painter(&image);
    // The rest of a folder's items, too small to show: hatched.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(QColor(0x30, 0x30, 0x30), Qt::BDiagPattern));
    for (const TreemapTile& t : tiles)
        if (t.kind == TreemapTile::merged)
            painter.drawRect(t.rect);
    // Folders framed, the outer ones last so that their frames stay whole.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    for (size_t i = tiles.size(); i-- > 0;) {
        const TreemapTile& t = tiles[i];
        if (t.kind == TreemapTile::folder && t.rect.width() >= 3 && t.rect.height() >= 3)
            painter.drawRect(t.rect.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    return image;
}
