/*
 * Lays out its two children by hand: the bar keeps its width at the right edge and the tree gets
 * the rest. place() runs on setContent() and on every resize, before resized() is emitted.
 */
#include "app/pages/TreePane.h"

TreePane::TreePane(QWidget* parent) : QWidget(parent) {}

void TreePane::setContent(QWidget* tree, QWidget* bar)
{
    m_tree = tree;
    m_bar = bar;
    tree->setParent(this);
    bar->setParent(this);
    place();
}

void TreePane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
    Q_EMIT resized();
}

void TreePane::place()
{
    const int barWidth = m_bar ? m_bar->width() : 0;
    if (m_bar)
        m_bar->setGeometry(width() - barWidth, 0, barWidth, height());
    if (m_tree)
        m_tree->setGeometry(0, 0, std::max(0, width() - barWidth), height());
}
