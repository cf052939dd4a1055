/*
 * Draws the program's icon and small pictures at run time, so none needs an image file apart from
 * the icon's SVG. Each glyph starts from a transparent square canvas and is painted with a
 * QPainter. The program icon is rendered from its SVG resource at several sizes after the
 * resources are registered. The badge steps its font size down until the text fits.
 */
#include "widgets/Glyphs.h"

#include "widgets/SansFont.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

// A size-by-size pixmap cleared to transparent, so that only what is painted over it shows.
QPixmap canvas(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

// The resources live in a static library: nothing would pull them in otherwise.
static void loadIconResources()
{
    Q_INIT_RESOURCE(Icons);
}

QIcon ProgramIcon()
{
    loadIconResources();
    // Drawn from the SVG at each size, so that it needs no icon plug-in.
    QSvgRenderer renderer(QStringLiteral(":/icons/trovalix.svg"));
    QIcon icon;
    // One pixmap per size, so the icon can offer a picture drawn for each size instead of scaling
    // one.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap = canvas(size);
        QPainter painter(&pixmap);
        // With no target rectangle the renderer fills the whole pixmap, so the SVG is stretched to
        // each size in turn.
        renderer.render(&painter);
        // Painting is finished before the pixmap is added to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon PrintGlyph()
{
    QPixmap pixmap = canvas(16);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);             // paper going in
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(1, 6, 13, 6);            // the printer
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 7, 4);            // paper coming out
    p.setPen(QColor(0, 128, 0));
    p.drawPoint(12, 8);
    return QIcon(pixmap);
}

QIcon BarChartGlyph()
{
    QPixmap pixmap = canvas(16);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    const QColor colours[] = {QColor(178, 36, 121), QColor(36, 121, 178), QColor(121, 178, 36)};
    const int lengths[] = {13, 9, 5};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        // Bars 3 pixels tall at y 2, 6 and 10, each 4 below the last; a one-pixel pen adds a
        // pixel, so the first, 13 long, spans x 1 to 14.
        p.drawRect(1, 2 + i * 4, lengths[i], 3);
    }
    return QIcon(pixmap);
}

QIcon PieChartGlyph()
{
    QPixmap pixmap = canvas(16);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    // The half-pixel origin puts the antialiased one-pixel outline on pixel centres.
    const QRectF box(1.5, 1.5, 13, 13);
    p.setBrush(QColor(36, 121, 178));
    p.drawEllipse(box);
    p.setBrush(QColor(178, 36, 121));
    // Angles are in sixteenths of a degree from three o'clock, negative going clockwise: this
    // slice runs from twelve o'clock to -40 degrees, where the next one starts.
    p.drawPie(box, 90 * 16, -130 * 16);
    p.setBrush(QColor(121, 178, 36));
    p.drawPie(box, -40 * 16, -80 * 16);
    return QIcon(pixmap);
}

QPixmap BadgePicture(const QString& text, int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(QColor(0, 0, 128));
    QPainter p(&pixmap);
    p.setPen(QColor(255, 255, 128));
    p.drawRect(0, 0, width - 1, height - 1);
    // The largest font, from the picture's height down, that fits the text in.
    QFont font = SansFont(height - 3, true);
    for (int size = height - 3; size > 5; --size) {
        font = SansFont(size, true);
        if (QFontMetrics(font).horizontalAdvance(text) <= width - 3)
            break;
    }
    p.setFont(font);
    p.setPen(Qt::white);
    // One pixel is left at each side for the frame; the text is centred both ways.
    p.drawText(QRect(1, 0, width - 2, height), Qt::AlignCenter, text);
    return pixmap;
}
