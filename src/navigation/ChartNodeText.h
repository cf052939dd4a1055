#pragma once

#include "navigation/DriveList.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The text that the tree shows for the node of `folder` (an absolute, clean path
// ending in "/"): the folder's name, or for a file system's root the text of its
// drive among `drives` (the path itself when the tree lists no such drive).
// Charts of a folder's report are titled with it.
QString ChartNodeText(const QByteArray& folder, bool isFileSystemRoot, const QVector<DriveEntry>& drives);
