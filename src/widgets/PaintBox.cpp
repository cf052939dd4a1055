#include "widgets/PaintBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

PaintBox::PaintBox(QWidget* parent) : QWidget(parent)
{
}

void PaintBox::paintEvent(QPaintEvent* event)
{
    // Clipped to what is to be painted, so that a painter can tell what it may skip.
    QPainter painter(this);
    painter.setClipRegion(event->region());
    Q_EMIT paint(painter);
}

void PaintBox::mousePressEvent(QMouseEvent* event)
{
    Q_EMIT mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void PaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}
