#include "widgets/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidedLabel::setKeptTail(qsizetype characters)
{
    if (characters == m_keptTail)
        return;
    m_keptTail = std::max<qsizetype>(characters, 0);
    update();
}

QString ElidedLabel::shownText() const
{
    if (!isElided())
        return text();
    const QString whole = text();
    const int width = contentsRect().width();
    const qsizetype kept = std::min(m_keptTail, whole.size());
    if (kept > 0) {
        const QString tail = whole.right(kept);
        // The rest gets what the tail leaves, when that holds at least the ellipsis.
        const int left = width - fontMetrics().horizontalAdvance(tail);
        if (left >= fontMetrics().horizontalAdvance(QChar(0x2026))) {
            // Qt may give nothing at all where the room just holds the
            // ellipsis (its widths are finer than whole pixels): the ellipsis
            // still says that something was cut.
            QString head = fontMetrics().elidedText(whole.left(whole.size() - kept), Qt::ElideRight, left);
            if (head.isEmpty())
                head = QChar(0x2026);
            return head + tail;
        }
    }
    return fontMetrics().elidedText(whole, Qt::ElideRight, width);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

bool ElidedLabel::event(QEvent* event)
{
    // A tooltip set by the program wins; otherwise a cut text shows itself whole.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (isElided())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
