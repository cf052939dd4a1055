#pragma once

#include <QLabel>

// A one-line label whose text, when wider than the label, is drawn cut on the
// right with an ellipsis; the whole text is then its tooltip. text() is always
// the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // Whether the text is cut at the label's present width.
    bool isElided() const;
    // The text as drawn.
    QString shownText() const;
    // The last `characters` of the text are never cut while the rest can give
    // way (0: the text is cut at its end). Kept until changed.
    void setKeptTail(qsizetype characters);
    qsizetype keptTail() const { return m_keptTail; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    qsizetype m_keptTail = 0;
};
