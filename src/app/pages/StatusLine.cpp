/*
 * Shows two layers of text in the status bar. The line's own text, kept tail and unread mark are
 * stored in m_ownText, m_ownTail and m_ownMark. Passing texts can cover them while m_passing is
 * above zero. setSimpleText() and setUnread() always update that stored state, and endPassing()
 * shows it again when the last open pass ends.
 */
#include "app/pages/StatusLine.h"

#include "widgets/ElidedLabel.h"

#include <QLabel>

#include <QStyle>

StatusLine::StatusLine(QWidget* parent)
    : QStatusBar(parent), m_text(new ElidedLabel(this)), m_unread(new QLabel(this))
{
    // The bar keeps the fixed height lineHeight (19 pixels) whatever its widgets ask for.
    setFixedHeight(lineHeight);
    // A long path must never widen the window: the text is cut with "..." at
    // the edge and shown whole in its tooltip.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_text->setTextFormat(Qt::PlainText);
    addWidget(m_text, 1);
    // The mark is a 14×14 warning icon from the current style. It is hidden until setUnread() gets
    // a non-empty set, and as a permanent widget it stays at the bar's right end.
    m_unread->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(14, 14));
    m_unread->setAccessibleName(tr("Folders not read"));
    m_unread->hide();
    addPermanentWidget(m_unread);
}

QString StatusLine::simpleText() const
{
    return m_text->text();
}

void StatusLine::setSimpleText(const QString& text)
{
    setSimpleText(text, 0);
}

void StatusLine::setSimpleText(const QString& text, qsizetype keptTail)
{
    m_text->setKeptTail(keptTail);
    m_ownText = text;
    m_ownTail = keptTail;
    // The stored mark is cleared together with the shown one, so a later endPassing() cannot bring
    // back the mark of the summary this text replaces.
    m_ownMark = false;
    m_text->setText(text);
    m_unread->hide();
    m_unreadFolders = UnreadFolders();
}

void StatusLine::setUnread(const UnreadFolders& unread)
{
    m_unreadFolders = unread;
    // Recorded so that endPassing() can restore the mark's visibility after passing texts have
    // hidden it.
    m_ownMark = !unread.empty();
    if (unread.empty()) {
        m_unread->hide();
        return;
    }
    m_unread->setToolTip(unread.count == 1
                             ? tr("1 folder could not be read: the sizes leave out what it holds.")
                             : tr("%1 folders could not be read: the sizes leave out what they hold.")
                                   .arg(unread.count));
    m_unread->show();
}

void StatusLine::refresh()
{
    m_text->repaint();
}

void StatusLine::beginPassing()
{
    ++m_passing;
}

void StatusLine::showPassing(const QString& text)
{
    // Without an open beginPassing() the passing text is dropped and the own text stays.
    if (m_passing == 0)
        return;
    m_text->setKeptTail(0);
    m_text->setText(text);
    m_unread->hide();
}

void StatusLine::endPassing()
{
    // An endPassing() at zero is ignored, so the count never goes below zero. Example: begin,
    // begin, end leaves 1 and returns; the next end reaches 0 and restores the own text, tail and
    // mark.
    if (m_passing == 0 || --m_passing > 0)
        return;
    m_text->setKeptTail(m_ownTail);
    m_text->setText(m_ownText);
    m_unread->setVisible(m_ownMark);
}
