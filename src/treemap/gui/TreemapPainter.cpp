#include "treemap/gui/TreemapPainter.h"

#include <QPainter>

#include <algorithm>
#include <array>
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

namespace {

// The ridge height of each level, worked out once: std::pow per tile was a
// good part of the painting.
class RidgeHeights {
public:
    double at(uint16_t depth)
    {
        while (m_heights.size() <= depth)
            m_heights.push_back(ridgeHeight * std::pow(ridgeFalloff, double(m_heights.size())));
        return m_heights[depth];
    }

private:
    std::vector<double> m_heights;
};

// Shades the pixels [x0, x1) x [y0, y1) of `image` as the cushion `s` in `base`.
void shadeTile(QImage& image, const Surface& s, QRgb base, int x0, int x1, int y0, int y1, std::vector<float>& lit,
               std::vector<float>& squared, std::vector<float>& row)
{
    // The normal's x part depends on the column only, its y part on the row only.
    const size_t width = size_t(x1 - x0);
    lit.resize(width);
    squared.resize(width);
    row.resize(width);
    for (size_t i = 0; i < width; ++i) {
        const float nx = float(-(2 * s.a2x * (double(x0 + int(i)) + 0.5) + s.a1x));
        lit[i] = nx * float(lightX);  // the normal's x part times the light's
        squared[i] = nx * nx + 1;     // the normal's x part squared, plus its z part (1) squared
    }
    const float r = float(qRed(base)), g = float(qGreen(base)), b = float(qBlue(base));
    const float* litOf = lit.data();
    const float* squaredOf = squared.data();
    float* lightOf = row.data();
    for (int y = y0; y < y1; ++y) {
        const float ny = float(-(2 * s.a2y * (y + 0.5) + s.a1y));
        const float lightOfRow = ny * float(lightY) + float(lightZ);
        const float ny2 = ny * ny;
        // First the light of the row's pixels, in a loop the compiler can run
        // several pixels at a time, then their colours.
        for (size_t i = 0; i < width; ++i) {
            const float cosine = (litOf[i] + lightOfRow) / std::sqrt(squaredOf[i] + ny2);
            lightOf[i] = float(ambient) + float(diffuse) * std::max(0.0f, cosine);
        }
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y)) + x0;
        for (size_t i = 0; i < width; ++i) {
            const float light = lightOf[i];
            line[i] = qRgb(std::min(255, int(r * light)), std::min(255, int(g * light)), std::min(255, int(b * light)));
        }
    }
}

constexpr QRgb hatchColor = 0xff303030;
constexpr QRgb frameColor = 0xff202020;

// The hatch of a rest of small items: which pixels of each 8 x 8 block the
// pattern brush sets (its pattern starts at the image's top left corner).
struct HatchMask {
    bool set[8][8];
};

const HatchMask& hatchMask()
{
    static const HatchMask mask = [] {
        QImage block(8, 8, QImage::Format_RGB32);
        block.fill(Qt::white);
        {
            QPainter painter(&block);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QBrush(QColor(hatchColor), Qt::BDiagPattern));
            painter.drawRect(QRectF(0, 0, 8, 8));
        }
        HatchMask m{};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                m.set[y][x] = block.pixel(x, y) == hatchColor;
        return m;
    }();
    return mask;
}

// An edge the way the painter's aliased fill rounds it: to the nearest pixel
// edge, halves up. Where an edge lies exactly on a half, the painter does not
// always round that way: such tiles are left to the painter.
bool fillEdge(double v, int& edge)
{
    const double floor = std::floor(v);
    if (v - floor == 0.5)
        return false;
    edge = int(std::floor(v + 0.5));
    return true;
}

// Hatches `rect` by hand; false, and nothing drawn, when one of its edges
// lies on a half (those are left to the painter).
bool hatchTile(QImage& image, const QRectF& rect, const HatchMask& mask)
{
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!fillEdge(rect.left(), x0) || !fillEdge(rect.right(), x1) || !fillEdge(rect.top(), y0)
        || !fillEdge(rect.bottom(), y1))
        return false;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.width());
    y1 = std::min(y1, image.height());
    for (int y = y0; y < y1; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const bool* set = mask.set[y & 7];
        for (int x = x0; x < x1; ++x)
            if (set[x & 7])
                line[x] = hatchColor;
    }
    return true;
}

void hatchWithPainter(QImage& image, const std::vector<QRectF>& rects)
{
    if (rects.empty())
        return;
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(QColor(hatchColor), Qt::BDiagPattern));
    painter.drawRects(rects.data(), int(rects.size()));
}

} // namespace

void HatchTreemapRest(QImage& image, const QRectF& rect)
{
    if (!hatchTile(image, rect, hatchMask()))
        hatchWithPainter(image, {rect});
}

// On the pixels the painter's aliased one-pixel pen gives the outline of
// `rect` shrunk by half a pixel each side.
void FrameTreemapFolder(QImage& image, const QRectF& rect)
{
    const QRectF outline = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const int left = int(std::floor(outline.left())), right = int(std::floor(outline.right()));
    const int top = int(std::floor(outline.top())), bottom = int(std::floor(outline.bottom()));
    const int w = image.width(), h = image.height();
    if (right < 0 || bottom < 0 || left >= w || top >= h)
        return;
    const int x0 = std::max(left, 0), x1 = std::min(right, w - 1);
    const int y0 = std::max(top, 0), y1 = std::min(bottom, h - 1);
    for (const int y : {top, bottom}) {
        if (y < 0 || y >= h)
            continue;
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + x0, line + x1 + 1, frameColor);
    }
    for (int y = y0; y <= y1; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (left >= 0)
            line[left] = frameColor;
        if (right < w)
            line[right] = frameColor;
    }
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

    // Each category's colour once, not one QColor per tile.
    std::array<QRgb, FileCategoryCount> categoryColors{};
    for (int c = 0; c < FileCategoryCount; ++c)
        categoryColors[size_t(c)] = FileCategoryColor(static_cast<FileCategory>(c)).rgb();
    const QRgb folderRgb = folderColor().rgb();

    RidgeHeights heights;
    FileTypeSorter sorter;
    std::string buffer;
    std::vector<float> lit, squared, row;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const TreemapTile& t = tiles[i];
        Surface s = t.parent >= 0 ? surfaces[size_t(t.parent)] : Surface{};
        const double h = heights.at(t.depth);
        addRidge(t.rect.left(), t.rect.right(), h, s.a1x, s.a2x);
        addRidge(t.rect.top(), t.rect.bottom(), h, s.a1y, s.a2y);
        surfaces[i] = s;
        if (holdsTiles[i])
            continue; // covered by what it holds

        const int x0 = std::clamp(int(std::lround(t.rect.left())), 0, size.width());
        const int x1 = std::clamp(int(std::lround(t.rect.right())), 0, size.width());
        const int y0 = std::clamp(int(std::lround(t.rect.top())), 0, size.height());
        const int y1 = std::clamp(int(std::lround(t.rect.bottom())), 0, size.height());
        if (x0 >= x1 || y0 >= y1)
            continue;
        QRgb base = folderRgb;
        if (t.kind == TreemapTile::file) {
            const KeptEntry& e = tree.entry(t.entry);
            base = categoryColors[size_t(sorter.categorize(FileTypeSorter::suffixOf(tree.name(t.entry), buffer),
                                                           e.is(KeptEntry::hasMode) ? e.mode : 0))];
        }
        shadeTile(image, s, base, x0, x1, y0, y1, lit, squared, row);
    }

    // The rest of a folder's items, too small to show: hatched.
    const HatchMask& mask = hatchMask();
    std::vector<QRectF> leftToPainter;
    for (const TreemapTile& t : tiles)
        if (t.kind == TreemapTile::merged)
            if (!hatchTile(image, t.rect, mask))
                leftToPainter.push_back(t.rect);
    hatchWithPainter(image, leftToPainter);
    // Folders framed (all in one colour, so in any order).
    for (const TreemapTile& t : tiles)
        if (t.kind == TreemapTile::folder && t.rect.width() >= 3 && t.rect.height() >= 3)
            FrameTreemapFolder(image, t.rect);
    return image;
}
