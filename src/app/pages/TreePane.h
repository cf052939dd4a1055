#pragma once

#include <QWidget>

// The left pane: the tree filling it and, along its right edge, the bar that
// resizes it. Every change of the pane's size is reported (resized), after the
// tree has taken its new width.
class TreePane : public QWidget {
    Q_OBJECT
public:
    explicit TreePane(QWidget* parent = nullptr);

    // Both become children of the pane; `bar` keeps its own width.
    void setContent(QWidget* tree, QWidget* bar);

Q_SIGNALS:
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* m_tree = nullptr;
    QWidget* m_bar = nullptr;
};
