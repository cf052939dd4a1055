#pragma once

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QRect>

// The edge of its parent that a bar sits on. The parent places the bar there;
// the bar reads it to know which way a drag grows or shrinks the parent.
enum class BarEdge { None, Top, Bottom, Left, Right, Client };

// A thin raised panel along one edge of a container. Dragging it with the mouse
// draws an inverted line, the size of the bar, that follows the pointer within
// the window's client area; at the release the container (the bar's parent) is
// made wider or narrower (taller or shorter) by the distance the line moved.
// Nothing is resized during the drag.
//
// Any mouse button starts a drag and the release of any button ends it; the
// pointer stays with the bar for the whole drag, also outside the window
// (the button that began it holds the mouse grab).
//
// The line is drawn on an overlay: a child of the bar's window, the size of the
// line, that inverts what lies beneath it. It cannot leave the window, and once
// it is gone the window shows what it showed before.
class SplitBar : public QFrame {
    Q_OBJECT
public:
    explicit SplitBar(QWidget* parent = nullptr);
    ~SplitBar() override;

    // Qt::Horizontal: the line moves left and right and the parent's width
    // changes; Qt::Vertical: it moves up and down and the height changes.
    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation orientation) { m_orientation = orientation; }
    // Least distance kept between the line and the window's client edge on the
    // parent's side, and on the opposite side, in pixels.
    int minOffset() const { return m_minOffset; }
    void setMinOffset(int offset) { m_minOffset = offset; }
    int maxOffset() const { return m_maxOffset; }
    void setMaxOffset(int offset) { m_maxOffset = offset; }
    BarEdge edge() const { return m_align; }
    void setEdge(BarEdge align) { m_align = align; }

    bool isDragging() const { return m_dragging; }
    // Where the line is now, in global coordinates (left, top, width, height).
    QRect dragRect() const { return m_dragRect; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startDrag(QPoint global);
    void dragTo(QPoint global);
    void endDrag();
    // Keeps the line within the client area, leading edge first, then trailing.
    void clampDragRect();
    void drawLine();
    void eraseLine();

    QRect m_dragRect;  // global coordinates
    int m_grabOffset = 0;
    int m_highLimit = 0; // global x (y) of the client area's right (bottom) edge
    int m_lowLimit = 0;  // global x (y) of its left (top) edge
    QPoint m_pressPoint;
    bool m_dragging = false;
    Qt::Orientation m_orientation = Qt::Horizontal;
    int m_maxOffset = 0;
    int m_minOffset = 0;
    BarEdge m_align = BarEdge::None;
    QPointer<QWidget> m_line; // the overlay; owned by the window, present only during a drag
};
