/*
 * Shows a TreemapPicture's image stretched over the widget, or a centred note when there is no
 * picture, and turns mouse and key input into signals that carry tile indices. The layout's
 * coordinates are those of the image as it was made. scale() maps them to the widget's present
 * size, so tileAt() and tileRect() stay right while a new picture for a new size is still being
 * made. The frame and the marks are indices into the current picture's tiles, and are cleared
 * whenever the picture or the note changes. Tooltip texts come from the tileText callback.
 */
#include "app/pages/TreemapView.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

TreemapView::TreemapView(QWidget* parent) : QWidget(parent)
{
    // Strong focus lets the widget receive Enter and Backspace after a click or a Tab.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setMinimumSize(40, 40);
    // Each paint covers the whole widget, with the image or with the window colour, so Qt need not
    // clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TreemapView::setPicture(std::shared_ptr<const TreemapPicture> picture)
{
    m_picture = std::move(picture);
    m_note.clear();
    m_selected = -1;
    m_marked.clear();
    update();
}

void TreemapView::setNote(const QString& text)
{
    m_picture.reset();
    m_note = text;
    m_selected = -1;
    m_marked.clear();
    update();
}

void TreemapView::setSelectedTile(int tile)
{
    // An index out of range, or any index with no picture, means no frame; the same frame again
    // skips the repaint.
    if (!m_picture || tile < 0 || size_t(tile) >= m_picture->layout.tiles.size())
        tile = -1;
    if (tile == m_selected)
        return;
    m_selected = tile;
    update();
}

void TreemapView::setMarkedTiles(std::vector<int> tiles)
{
    m_marked = std::move(tiles);
    update();
}

QPointF TreemapView::scale() const
{
    if (!m_picture || m_picture->image.isNull())
        return {1, 1};
    // Example: a 400×300 image in an 800×300 view gives a scale of (2, 1).
    return {double(width()) / m_picture->image.width(), double(height()) / m_picture->image.height()};
}

int TreemapView::tileAt(QPoint position) const
{
    if (!m_picture)
        return -1;
    const QPointF s = scale();
    // Adding 0.5 takes the pixel's centre before dividing by the scale. Example at scale 2: widget
    // x 10 becomes layout x 5.25.
    return m_picture->layout.tileAt(QPointF((position.x() + 0.5) / s.x(), (position.y() + 0.5) / s.y()));
}

QRectF TreemapView::tileRect(int tile) const
{
    if (!m_picture || tile < 0 || size_t(tile) >= m_picture->layout.tiles.size())
        return {};
    const QPointF s = scale();
    const QRectF r = m_picture->layout.tiles[size_t(tile)].rect;
    return QRectF(r.x() * s.x(), r.y() * s.y(), r.width() * s.x(), r.height() * s.y());
}

bool TreemapView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int tile = tileAt(help->pos());
        const QString text = tile >= 0 && tileText ? tileText(tile) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, tileRect(tile).toAlignedRect());
        // Every tooltip event is consumed here, so QWidget never shows a tooltip of its own over
        // the map.
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Backspace is the window's "up a folder" unless the map has zoomed
        // in; Enter zooms here rather than doing what the window does with it.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Backspace && m_zoomedIn && key->modifiers() == Qt::NoModifier)
            || ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_selected >= 0)) {
            // Accepting the override makes Qt deliver the key to keyPressEvent() instead of a
            // shortcut. This holds only for Backspace without modifiers while zoomed in, and for
            // Enter or Return while a tile is framed.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TreemapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture || m_picture->image.isNull()) {
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, m_note);
        return;
    }
    painter.drawImage(rect(), m_picture->image);
    // Marked tiles get a white 1-pixel outline over a translucent white fill; the half-pixel inset
    // keeps the line inside the tile.
    if (!m_marked.empty()) {
        painter.setPen(QPen(QColor(255, 255, 255), 1));
        painter.setBrush(QColor(255, 255, 255, 90));
        for (const int tile : m_marked)
            painter.drawRect(tileRect(tile).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // The frame is painted last, over any marks: a 3-pixel black line under a 1.5-pixel yellow
    // one, so it shows on light and dark tiles alike.
    if (m_selected >= 0) {
        painter.setBrush(Qt::NoBrush);
        const QRectF r = tileRect(m_selected).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(Qt::black, 3));
        painter.drawRect(r);
        painter.setPen(QPen(QColor(255, 230, 0), 1.5));
        painter.drawRect(r);
    }
}

void TreemapView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons go to QWidget, so a right click can still reach a context menu.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int tile = tileAt(event->position().toPoint());
    if (tile >= 0)
        Q_EMIT tileClicked(tile);
}

void TreemapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    const int tile = tileAt(event->position().toPoint());
    if (tile >= 0)
        Q_EMIT zoomInAsked(tile);
}

void TreemapView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with no framed tile is still consumed and does nothing.
        if (m_selected >= 0)
            Q_EMIT zoomInAsked(m_selected);
        return;
    case Qt::Key_Backspace:
        // Backspace when not zoomed goes on to QWidget, so the window can use it for "up a
        // folder".
        if (m_zoomedIn) {
            Q_EMIT zoomOutAsked();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void TreemapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The signal comes after the base handling, when width() and height() already hold the new
    // size.
    Q_EMIT resized();
}
