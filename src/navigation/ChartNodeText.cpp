/*
 * Strips one trailing slash, keeping "/" whole, and returns the last path component, or for a root
 * the text of the drive whose root equals the unstripped path.
 */
#include "navigation/ChartNodeText.h"

#include <QFile>

QString ChartNodeText(const QByteArray& folder, bool isFileSystemRoot, const QVector<DriveEntry>& drives)
{
    QByteArray path = folder;
    if (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    if (!isFileSystemRoot)
        return QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
    for (const DriveEntry& drive : drives)
        if (drive.root == folder)
            return drive.text;
    return QFile::decodeName(path);
}
