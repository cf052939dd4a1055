#include "widgets/SplitBar.h"

#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

SplitBar::SplitBar(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setCursor(Qt::SplitHCursor); // for both orientations
}

SplitBar::~SplitBar()
{
    delete m_line; // only there when the bar goes away in the middle of a drag
}

void SplitBar::mousePressEvent(QMouseEvent* event)
{
    startDrag(event->globalPosition().toPoint());
    event->accept();
}

void SplitBar::mouseMoveEvent(QMouseEvent* event)
{
    dragTo(event->globalPosition().toPoint());
    event->accept();
}

void SplitBar::mouseReleaseEvent(QMouseEvent* event)
{
    endDrag();
    event->accept();
}

void SplitBar::startDrag(QPoint global)
{
    if (m_dragging)
        return;
    m_dragging = true;
    // The window's client area is the whole of the top-level widget: the frame
    // around it belongs to the window manager.
    const QWidget* form = window();
    const QPoint clientOrigin = form->mapToGlobal(QPoint(0, 0));
    m_pressPoint = global;
    m_dragRect = QRect(mapToGlobal(QPoint(0, 0)), QSize(std::abs(width()), std::abs(height())));
    if (m_orientation == Qt::Horizontal) {
        m_lowLimit = clientOrigin.x();
        m_highLimit = clientOrigin.x() + form->width();
        m_grabOffset = m_pressPoint.x() - m_dragRect.left();
    } else {
        m_lowLimit = clientOrigin.y();
        m_highLimit = clientOrigin.y() + form->height();
        m_grabOffset = m_pressPoint.y() - m_dragRect.top();
    }
    drawLine();
}

void SplitBar::dragTo(QPoint global)
{
    if (!m_dragging)
        return;
    eraseLine();
    if (m_orientation == Qt::Horizontal)
        m_dragRect.moveLeft(global.x() - m_grabOffset);
    else
        m_dragRect.moveTop(global.y() - m_grabOffset);
    clampDragRect();
    drawLine();
}

void SplitBar::endDrag()
{
    if (!m_dragging)
        return;
    eraseLine();
    // Positive when the line ended left of (above) where the bar was.
    const int distance = m_orientation == Qt::Horizontal ? m_pressPoint.x() - (m_grabOffset + m_dragRect.left())
                                                       : m_pressPoint.y() - (m_grabOffset + m_dragRect.top());
    if (QWidget* container = parentWidget()) {
        if (m_orientation == Qt::Horizontal && m_align == BarEdge::Left)
            container->resize(container->width() + distance, container->height());
        else if (m_orientation == Qt::Horizontal && m_align == BarEdge::Right)
            container->resize(container->width() - distance, container->height());
        else if (m_orientation == Qt::Vertical && m_align == BarEdge::Top)
            container->resize(container->width(), container->height() + distance);
        else if (m_orientation == Qt::Vertical && m_align == BarEdge::Bottom)
            container->resize(container->width(), container->height() - distance);
    }
    delete m_line;
    m_dragging = false;
}

void SplitBar::clampDragRect()
{
    bool bounded = true;
    int lower = 0;
    int upper = 0;
    if ((m_orientation == Qt::Horizontal && m_align == BarEdge::Right) || (m_orientation == Qt::Vertical && m_align == BarEdge::Bottom)) {
        lower = m_lowLimit + m_minOffset;
        upper = m_highLimit - m_maxOffset;
    } else if ((m_orientation == Qt::Horizontal && m_align == BarEdge::Left) ||
               (m_orientation == Qt::Vertical && m_align == BarEdge::Top)) {
        lower = m_lowLimit + m_maxOffset;
        upper = m_highLimit - m_minOffset;
    } else {
        bounded = false;
    }
    if (!bounded)
        return;
    // Edges as the window system counts them: the trailing one lies just past
    // the line. When both checks cannot hold, the second one wins.
    if (m_orientation == Qt::Horizontal) {
        if (m_dragRect.left() < lower)
            m_dragRect.moveLeft(lower);
        if (m_dragRect.left() + m_dragRect.width() > upper)
            m_dragRect.moveLeft(upper - m_dragRect.width());
    } else {
        if (m_dragRect.top() < lower)
            m_dragRect.moveTop(lower);
        if (m_dragRect.top() + m_dragRect.height() > upper)
            m_dragRect.moveTop(upper - m_dragRect.height());
    }
}

void SplitBar::drawLine()
{
    QWidget* form = window();
    if (!m_line) {
        m_line = new QWidget(form);
        m_line->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_line->installEventFilter(this);
    }
    m_line->setGeometry(QRect(form->mapFromGlobal(m_dragRect.topLeft()), m_dragRect.size()));
    m_line->raise();
    m_line->show();
}

void SplitBar::eraseLine()
{
    if (m_line)
        m_line->hide();
}

bool SplitBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_line && event->type() == QEvent::Paint) {
        // Inverts what the window painted beneath the line; drawing it twice
        // would restore it, and hiding the line repaints what was there.
        QPainter painter(m_line);
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(m_line->rect(), Qt::white);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
