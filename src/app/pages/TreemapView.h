#pragma once

#include "tree/KeptTree.h"
#include "treemap/TreemapLayout.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A laid-out and painted treemap, made by a job and then only read.
struct TreemapPicture {
    std::shared_ptr<const KeptTree> tree;
    uint32_t folder = KeptEntry::none; // the top folder of the layout
    TreemapLayout layout;
    QImage image;
    // Per tile: the FileCategory of a file's tile, noCategory for the others.
    std::vector<uint8_t> categories;
    static constexpr uint8_t noCategory = 0xFF;
};

// Shows a treemap picture and turns the mouse and keys into tile questions:
// a click selects a tile, a double click or Enter asks to zoom into it,
// Backspace to zoom out (while there is a level to go back to). Hovering a
// tile shows tileText's text as a tooltip. While a new picture is being made
// for a new size, the last one is shown stretched.
class TreemapView : public QWidget {
    Q_OBJECT
public:
    explicit TreemapView(QWidget* parent = nullptr);

    void setPicture(std::shared_ptr<const TreemapPicture> picture);
    const TreemapPicture* picture() const { return m_picture.get(); }
    // Drawn in place of a picture (the picture goes).
    void setNote(const QString& text);
    QString note() const { return m_note; }

    // The tile framed as selected; -1: none.
    void setSelectedTile(int tile);
    int selectedTile() const { return m_selected; }
    // Tiles framed as marked (a type chosen in the Types table).
    void setMarkedTiles(std::vector<int> tiles);
    const std::vector<int>& markedTiles() const { return m_marked; }
    // Backspace asks to zoom out only when this is set; otherwise it goes to the window.
    void setZoomedIn(bool zoomed) { m_zoomedIn = zoomed; }

    // The tile under a point of the widget; -1 for none.
    int tileAt(QPoint position) const;
    // The widget rectangle a tile covers now.
    QRectF tileRect(int tile) const;

    // The tooltip of a tile; empty: none.
    std::function<QString(int tile)> tileText;

Q_SIGNALS:
    void tileClicked(int tile);
    void zoomInAsked(int tile);
    void zoomOutAsked();
    void resized();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Widget pixels per picture pixel, across and down.
    QPointF scale() const;

    std::shared_ptr<const TreemapPicture> m_picture;
    QString m_note;
    int m_selected = -1;
    std::vector<int> m_marked;
    bool m_zoomedIn = false;
};
