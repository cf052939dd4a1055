/*
 * Makes the eight pictures once from the application style's standard pixmaps and hands them out
 * by index. nodeIcon joins two of them into one icon with separate normal and selected pixmaps.
 */
#include "widgets/ImageList.h"

#include <QApplication>
#include <QStyle>

ImageList::ImageList()
{
    const QStyle* style = QApplication::style();
    // The position in this array is the image index.
    const QStyle::StandardPixmap pictures[8] = {
        QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon,    QStyle::SP_ComputerIcon,
        QStyle::SP_DriveHDIcon,   QStyle::SP_DriveFDIcon, QStyle::SP_DriveCDIcon, QStyle::SP_DriveNetIcon,
    };
    for (size_t i = 0; i < m_icons.size(); ++i) {
        // Fixed 16-pixel pictures, made once: the views then never scale them.
        m_icons[i] = QIcon(style->standardIcon(pictures[i]).pixmap(size, size));
    }
}

QIcon ImageList::icon(int index) const
{
    // Out-of-range indices, negative ones included, give a null icon.
    if (index < 0 || index >= static_cast<int>(m_icons.size()))
        return QIcon();
    return m_icons[static_cast<size_t>(index)];
}

QIcon ImageList::nodeIcon(int imageIndex, int selectedIndex) const
{
    // The same image in both states needs no combined icon.
    if (imageIndex == selectedIndex)
        return icon(imageIndex);
    QIcon combined;
    combined.addPixmap(icon(imageIndex).pixmap(size, size), QIcon::Normal);
    // An index outside 0 to 7 leaves that state with a null pixmap.
    combined.addPixmap(icon(selectedIndex).pixmap(size, size), QIcon::Selected);
    return combined;
}
