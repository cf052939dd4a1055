#pragma once

#include "navigation/DriveList.h"

#include <QByteArray>

class QCollator;
#include <QVector>

class ImageList;
class QTreeWidgetItem;

// The nodes of the drive and folder tree. A node is its text, its icon and its
// place in the tree, plus the bytes it stands for: the root path of a drive
// node (a mount point is more than one letter), the raw name of a folder node
// (a name need not be valid UTF-8 to be opened).

// 0 for "My Computer", 1 for a drive, 2 and more for folders; -1 for none.
int NodeLevel(const QTreeWidgetItem* node);

// The folder path of a node: empty for the root, the root path (ending in "/")
// of a drive, the parent's path, the raw name and "/" of a folder.
QByteArray NodePath(const QTreeWidgetItem* node);

// The drive node a node belongs to (the node itself for a drive); null for the root.
const QTreeWidgetItem* DriveNodeOf(const QTreeWidgetItem* node);

// The drive type stored with a drive node.
DriveType NodeDriveType(const QTreeWidgetItem* driveNode);

QTreeWidgetItem* MakeRootNode(const ImageList& images);
// A drive node shows an expand button before its folders are known.
QTreeWidgetItem* MakeDriveNode(const DriveEntry& drive, const ImageList& images);

// A node for an opened scan export under "My Computer": `text` says which file
// and which folder it holds, `topPath` (ending in "/") is that folder, `importId`
// (0 or more) says which of the window's opened exports it stands for.
QTreeWidgetItem* MakeImportNode(const QString& text, const QByteArray& topPath, int importId, const ImageList& images);

// The opened export a node belongs to (the importId of its drive-level node);
// -1 for the root and for the nodes of real drives.
int NodeImportId(const QTreeWidgetItem* node);

// Adds one child per name after the existing children, in the order given.
void AddFolderNodes(QTreeWidgetItem* parent, const QVector<QByteArray>& names, const ImageList& images);

// Makes the children of `parent` the folders `names` (in tree order) as they
// are now: children whose folder is gone are deleted, new folders get a node
// in their place among the others, and the nodes that stay keep their own
// children, their expansion and their selection. Returns the number of nodes
// deleted (pointers to them, or to their children, are stale).
int SyncFolderNodes(QTreeWidgetItem* parent, const QVector<QByteArray>& names, const ImageList& images);

// The folders `names` are back inside the folder of `parent` (put back from
// the trash): their hidden nodes show again, and those deleted meanwhile (a
// refresh found them gone) get nodes anew, in tree order among the others.
void RestoreFolderNodes(QTreeWidgetItem* parent, const QVector<QByteArray>& names, const QCollator& collator,
                        const ImageList& images);

// The first child whose raw name is exactly `name`; null when there is none.
QTreeWidgetItem* ChildNamed(const QTreeWidgetItem* node, const QByteArray& name);
