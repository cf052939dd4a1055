#pragma once

#include <QStatusBar>

class QLabel;

// The status bar as one simple panel: a single line of text that stays until
// the next text replaces it (hovering over controls never clears it).
class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    QString simpleText() const;
    void setSimpleText(const QString& text);
    // Paints the line now, without waiting for the event loop.
    void refresh();

    static constexpr int lineHeight = 19;

private:
    QLabel* m_text;
};
