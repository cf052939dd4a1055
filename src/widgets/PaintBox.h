#pragma once

#include <QWidget>

class QPainter;

// A plain area that its owner paints: it hands each paint (with the painter
// clipped to the area to be painted), each mouse press and
// each double click of the left button to whoever listens. A double click is not
// also reported as a press, so a listener keeps what the first click's press told it.
class PaintBox : public QWidget {
    Q_OBJECT

public:
    explicit PaintBox(QWidget* parent = nullptr);

Q_SIGNALS:
    void paint(QPainter& painter);
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
