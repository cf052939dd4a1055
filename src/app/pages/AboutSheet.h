#pragma once

#include <QString>
#include <QWidget>

class ClickableLabel;
class QFrame;
class QLabel;
class PaintBox;

// The About page: on a black panel, the program's name, what it does, how to
// use it, two links to the maker's site and three small pictures that link too.
class AboutSheet : public QWidget {
    Q_OBJECT
public:
    explicit AboutSheet(QWidget* parent = nullptr);

    static QString productPageAddress();
    static QString makerSiteAddress();

    // Non-owning; the page owns them.
    QFrame* panel;
    // The artwork behind the texts, black until something paints on it.
    PaintBox* artwork;
    ClickableLabel* productPageLink; // the product page
    ClickableLabel* makerSiteLink; // the maker's site
    ClickableLabel* makerNamePicture;
    ClickableLabel* softwareToolsPicture;
    ClickableLabel* servicesPicture;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* text(const QString& content, int left, int top, int pixelSize, bool bold, const QColor& colour);
};
