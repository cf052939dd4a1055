#include "app/gui/StatusLine.h"

#include <QLabel>

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent), m_text(new QLabel(this))
{
    setFixedHeight(lineHeight);
    // A long path must never widen the window: the text is cut at the edge.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_text->setTextFormat(Qt::PlainText);
    addWidget(m_text, 1);
}

QString StatusLine::simpleText() const
{
    return m_text->text();
}

void StatusLine::setSimpleText(const QString& text)
{
    m_text->setText(text);
}

void StatusLine::refresh()
{
    m_text->repaint();
}
