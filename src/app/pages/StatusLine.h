#pragma once

#include "scan/index/UnreadFolders.h"

#include <QStatusBar>

class ElidedLabel;
class QLabel;

// The status bar as one simple panel: a single line of text that stays until
// the next text replaces it (hovering over controls never clears it).
class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    QString simpleText() const;
    // A new text also takes away the mark of unread folders: it belonged to
    // the summary the text replaces.
    void setSimpleText(const QString& text);
    // A text whose last `keptTail` characters stay whole when the line is too
    // narrow for all of it (the figures of a scan that runs); otherwise as
    // setSimpleText().
    void setSimpleText(const QString& text, qsizetype keptTail);
    // Shows a warning mark beside the summary when `unread` is not empty; its
    // tooltip says how many folders could not be read.
    void setUnread(const UnreadFolders& unread);
    // What the mark stands for now: empty while it is hidden.
    UnreadFolders unread() const { return m_unreadFolders; }
    // The mark, for tests: hidden when every folder was read.
    const QLabel* unreadMark() const { return m_unread; }
    // Paints the line now, without waiting for the event loop.
    void refresh();

    // Texts of work in passing (sub-folders being loaded), shown in place of
    // the line's own text and mark while it runs: the last endPassing() shows
    // the own text and mark again, as setSimpleText() and setUnread() left
    // them meanwhile. Calls of beginPassing() and endPassing() pair up.
    void beginPassing();
    void showPassing(const QString& text);
    void endPassing();

    static constexpr int lineHeight = 19;

private:
    ElidedLabel* m_text;
    QLabel* m_unread;
    UnreadFolders m_unreadFolders;
    QString m_ownText;
    qsizetype m_ownTail = 0;
    bool m_ownMark = false;
    int m_passing = 0; // beginPassing() calls not yet ended
};
