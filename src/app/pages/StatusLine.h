#pragma once

#include "scan/index/UnreadFolders.h"

#include <QStatusBar>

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
    // Shows a warning mark beside the summary when `unread` is not empty; its
    // tooltip says how many folders could not be read.
    void setUnread(const UnreadFolders& unread);
    // What the mark stands for now: empty while it is hidden.
    UnreadFolders unread() const { return m_unreadFolders; }
    // The mark, for tests: hidden when every folder was read.
    const QLabel* unreadMark() const { return m_unread; }
    // Paints the line now, without waiting for the event loop.
    void refresh();

    static constexpr int lineHeight = 19;

private:
    QLabel* m_text;
    QLabel* m_unread;
    UnreadFolders m_unreadFolders;
};
