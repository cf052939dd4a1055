#pragma once

#include <QScrollArea>

// The Chart page's scroll box: black, scrolled only vertically, its one widget
// (the chart box) always as wide as the visible area; the widget's height, and
// with it the scroll range, is left to whoever draws the chart.
class ChartScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit ChartScrollArea(QWidget* parent = nullptr);

protected:
    bool viewportEvent(QEvent* event) override;
};
