/*
 * Keeps the scroll area's one child as wide as the viewport. Each viewport resize stretches the
 * widget's width while keeping its height, which is why widget resizing is off and the horizontal
 * bar is hidden.
 */
#include "app/pages/ChartScrollArea.h"

#include <QEvent>

ChartScrollArea::ChartScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
    QPalette black = viewport()->palette();
    black.setColor(QPalette::Window, Qt::black);
    viewport()->setPalette(black);
    viewport()->setAutoFillBackground(true);
}

bool ChartScrollArea::viewportEvent(QEvent* event)
{
    // Nothing happens before a widget has been set.
    if (event->type() == QEvent::Resize && widget())
        widget()->resize(viewport()->width(), widget()->height());
    return QScrollArea::viewportEvent(event);
}
