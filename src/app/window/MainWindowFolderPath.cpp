// Selecting a folder given by its path (the window's command line): the drive
// that holds it, then its folders down to it, each opened as the user would.

#include "app/window/MainWindow.h"

#include "navigation/gui/TreeNodes.h"

#include <QTreeWidget>

namespace {

// The drive node whose root path is the longest start of `path`; null for none.
QTreeWidgetItem* driveHolding(QTreeWidgetItem* root, const QByteArray& path)
{
    QTreeWidgetItem* best = nullptr;
    qsizetype bestLength = -1;
    for (int i = 0; root && i < root->childCount(); ++i) {
        const QByteArray drivePath = NodePath(root->child(i));
        if (path.startsWith(drivePath) && drivePath.size() > bestLength) {
            best = root->child(i);
            bestLength = drivePath.size();
        }
    }
    return best;
}

} // namespace

bool MainWindow::selectFolderPath(const QByteArray& path)
{
    QTreeWidgetItem* node = driveHolding(folderTree->topLevelItem(0), path);
    if (!node)
        return false;
    const QByteArray rest = path.mid(NodePath(node).size());
    for (const QByteArray& name : rest.split('/')) {
        if (name.isEmpty())
            continue;
        if (node->childCount() == 0)
            loadSubfolders(node, NodePath(node));
        QTreeWidgetItem* child = ChildNamed(node, name);
        if (!child)
            break; // the deepest folder the tree has: it is scanned instead
        node->setExpanded(true);
        node = child;
    }
    node->parent()->setExpanded(true);
    folderTree->setCurrentItem(node); // runs the scan
    folderTree->scrollToItem(node);
    return NodePath(node) == path;
}
