/*
 * A bare widget that passes painting, mouse presses and left double clicks on as signals. Its
 * owner draws in the paint slot through a painter that lives only during paintEvent.
 */
#include "charts/gui/PaintBox.h"

#include <QMouseEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent)
{
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Q_EMIT paint(painter);
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT dblClick();
}
