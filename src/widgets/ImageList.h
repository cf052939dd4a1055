#pragma once

#include <QIcon>

#include <array>

// The eight 16-by-16 images shared by the tree and the report list: 0 closed
// folder, 1 open folder, 2 document, 3 computer, 4 hard disk, 5 floppy drive,
// 6 CD-ROM drive, 7 network drive (the style's standard pictures).
class ImageList {
public:
    ImageList();
    // The image at `index`; an empty icon outside 0 to 7.
    QIcon icon(int index) const;
    // A node's icon: `imageIndex` normally, `selectedIndex` while the node is selected.
    QIcon nodeIcon(int imageIndex, int selectedIndex) const;

    static constexpr int size = 16;

private:
    std::array<QIcon, 8> m_icons;
};
