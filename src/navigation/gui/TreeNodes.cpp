/*
 * Makes and reads the items of the drive and folder tree, keeping in column 0's data roles each
 * item's raw bytes (a drive's root or a folder's name), a drive's type and an export's number.
 * Paths are rebuilt by walking up to the drive-level node and then joining names back down.
 * SyncFolderNodes merges a fresh, ordered list of names into the existing children without
 * touching the nodes that stay; RestoreFolderNodes shows hidden nodes again and rebuilds the list
 * through SyncFolderNodes.
 */
#include "navigation/gui/TreeNodes.h"

#include "navigation/Subfolders.h"
#include "scan/ImageIndex.h"
#include "widgets/ImageList.h"

#include <QFile>
#include <QSet>
#include <QTreeWidgetItem>

#include <vector>
#include <QCoreApplication>

namespace {

constexpr int bytesRole = Qt::UserRole;
constexpr int driveTypeRole = Qt::UserRole + 1;
constexpr int importRole = Qt::UserRole + 2; // importId + 1; none (0) for real drives

QByteArray nodeBytes(const QTreeWidgetItem* node)
{
    return node->data(0, bytesRole).toByteArray();
}

} // namespace

int NodeLevel(const QTreeWidgetItem* node)
{
    // Starts at -1 so the root, which has no parent, counts 0, and null stays -1.
    int level = -1;
    for (; node; node = node->parent())
        ++level;
    return level;
}

QByteArray NodePath(const QTreeWidgetItem* node)
{
    std::vector<const QTreeWidgetItem*> chain;
    // Collects the node and its ancestors up to, but not including, the root; chain.back() is then
    // the drive-level node. The root or null gives an empty chain and an empty path.
    for (; node && node->parent(); node = node->parent())
        chain.push_back(node);
    if (chain.empty())
        return QByteArray();
    // For folder b inside folder a of a drive, the chain is [b, a, drive]: the path starts as the
    // drive's root, is joined with a, then with b.
    QByteArray path = DriveRootPath(nodeBytes(chain.back()));
    for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it)
        path = ChildFolderPath(path, nodeBytes(*it));
    return path;
}

const QTreeWidgetItem* DriveNodeOf(const QTreeWidgetItem* node)
{
    if (!node || !node->parent())
        return nullptr;
    // Climbs until the parent is the root, so the node is then at drive level.
    while (node->parent()->parent())
        node = node->parent();
    return node;
}

DriveType NodeDriveType(const QTreeWidgetItem* driveNode)
{
    // Meant for drive-level nodes; a folder node has no type stored, so toInt gives 0.
    return static_cast<DriveType>(driveNode->data(0, driveTypeRole).toInt());
}

QTreeWidgetItem* MakeRootNode(const ImageList& images)
{
    auto* node = new QTreeWidgetItem(QStringList(QCoreApplication::translate("Drive", "My Computer")));
    node->setIcon(0, images.icon(ComputerImage));
    return node;
}

QTreeWidgetItem* MakeDriveNode(const DriveEntry& drive, const ImageList& images)
{
    auto* node = new QTreeWidgetItem(QStringList(drive.text));
    node->setData(0, bytesRole, drive.root);
    node->setData(0, driveTypeRole, static_cast<int>(drive.type));
    node->setIcon(0, images.icon(DriveImageIndex(drive.type)));
    // Its folders are listed when it is first opened: until then it shows it can be.
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

QTreeWidgetItem* MakeImportNode(const QString& text, const QByteArray& topPath, int importId, const ImageList& images)
{
    auto* node = new QTreeWidgetItem(QStringList(text));
    node->setData(0, bytesRole, topPath);
    // An export node reads as a fixed drive to any code that asks NodeDriveType.
    node->setData(0, driveTypeRole, static_cast<int>(FixedDrive));
    node->setData(0, importRole, importId + 1);
    node->setIcon(0, images.nodeIcon(ClosedFolderImage, OpenFolderImage));
    node->setToolTip(0, text);
    return node;
}

int NodeImportId(const QTreeWidgetItem* node)
{
    const QTreeWidgetItem* drive = DriveNodeOf(node);
    // A real drive stores no import role, so toInt gives 0 and the result is -1; export 0 is
    // stored as 1 and read back as 0.
    return drive ? drive->data(0, importRole).toInt() - 1 : -1;
}

void AddFolderNodes(QTreeWidgetItem* parent, const QVector<QByteArray>& names, const ImageList& images)
{
    if (names.isEmpty())
        return;
    // One icon is shared by every new node, and all the nodes go in with a single addChildren
    // call.
    const QIcon icon = images.nodeIcon(ClosedFolderImage, OpenFolderImage);
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(names.size());
    for (const QByteArray& name : names) {
        auto* node = new QTreeWidgetItem(QStringList(QFile::decodeName(name)));
        node->setData(0, bytesRole, name);
        node->setIcon(0, icon);
        nodes.push_back(node);
    }
    parent->addChildren(nodes);
}

int SyncFolderNodes(QTreeWidgetItem* parent, const QVector<QByteArray>& names, const ImageList& images)
{
    // A parent with no children only gets the names appended in the given order; nothing is
    // deleted.
    if (parent->childCount() == 0) {
        AddFolderNodes(parent, names, images);
        return 0;
    }
    const QSet<QByteArray> now(names.cbegin(), names.cend());
    QSet<QByteArray> kept;
    int deleted = 0;
    // Walks backwards so that takeChild(i) never shifts a child not yet visited. A child whose
    // name is gone is deleted, and so is a repeat of a name already kept: the last of the repeats
    // is the one that stays.
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = parent->child(i);
        const QByteArray name = nodeBytes(child);
        if (now.contains(name) && !kept.contains(name)) {
            kept.insert(name);
        } else {
            // takeChild detaches the child; delete frees it together with its own children.
            delete parent->takeChild(i);
            ++deleted;
        }
    }
    // Both run in tree order: each run of new names goes in before the next
    // node that stays. A node met out of order stays where it is.
    const QIcon icon = images.nodeIcon(ClosedFolderImage, OpenFolderImage);
    QList<QTreeWidgetItem*> run;
    // `at` is the index of the next kept node expected in order.
    int at = 0;
    auto insertRun = [&] {
        if (run.isEmpty())
            return;
        parent->insertChildren(at, run);
        at += static_cast<int>(run.size());
        run.clear();
    };
    for (const QByteArray& name : names) {
        if (!kept.contains(name)) {
            auto* node = new QTreeWidgetItem(QStringList(QFile::decodeName(name)));
            node->setData(0, bytesRole, name);
            node->setIcon(0, icon);
            run.push_back(node);
            kept.insert(name); // a name listed twice gets one node
            continue;
        }
        // Example: kept [b, d] and names [a, b, c, d, e]. a is held in the run; b is child 0, so a
        // goes in at 0 and at becomes 2. c is held; d is child 2, so c goes in at 2 and at becomes
        // 4. e goes in at 4, giving a b c d e. A kept name not found at `at` leaves the run
        // waiting for the next insertion.
        if (at < parent->childCount() && nodeBytes(parent->child(at)) == name) {
            insertRun();
            ++at;
        }
    }
    insertRun(); // new names after the last node met in order
    return deleted;
}

void RestoreFolderNodes(QTreeWidgetItem* parent, const QVector<QByteArray>& names, const QCollator& collator,
                        const ImageList& images)
{
    if (!parent)
        return;
    // Names already present are only shown again; if none is missing, the children are not
    // rebuilt.
    bool missing = false;
    for (const QByteArray& name : names) {
        if (QTreeWidgetItem* child = ChildNamed(parent, name))
            child->setHidden(false);
        else
            missing = true;
    }
    if (!missing)
        return;
    // Names of the current children, with the missing names added and the list sorted by the
    // collator, so the synced list keeps every node that is already there.
    QVector<QByteArray> all;
    for (int i = 0; i < parent->childCount(); ++i)
        all.append(nodeBytes(parent->child(i)));
    for (const QByteArray& name : names)
        if (!all.contains(name))
            all.append(name);
    SortFolderNames(all, collator);
    SyncFolderNodes(parent, all, images); // deletes none: every child is named
}

QTreeWidgetItem* ChildNamed(const QTreeWidgetItem* node, const QByteArray& name)
{
    if (!node)
        return nullptr;
    // A linear search; the first match wins.
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        if (nodeBytes(child) == name)
            return child;
    }
    return nullptr;
}
