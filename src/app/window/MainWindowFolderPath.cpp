// Selecting a folder given by its path (the window's command line): the drive
// that holds it, then its folders down to it, each opened as the user would.

#include "app/window/MainWindow.h"

#include "exchange/ImportedScan.h"
#include "jobs/JobThread.h"
#include "navigation/ScanProgressText.h"
#include "navigation/Subfolders.h"
#include "navigation/gui/TreeNodes.h"

#include <QCollator>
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

void MainWindow::selectFolderPath(const QByteArray& path)
{
    QTreeWidgetItem* drive = driveHolding(folderTree->topLevelItem(0), path);
    if (!drive)
        return;
    const QByteArray drivePath = NodePath(drive);
    QList<QByteArray> names = path.mid(drivePath.size()).split('/');
    names.removeAll(QByteArray());
    // The folders whose sub-folders are looked for: the drive's, then each
    // folder's on the way down, the selected one's not (its scan lists them).
    QVector<QByteArray> levels;
    for (qsizetype i = 0; i < names.size(); ++i)
        levels.push_back(i == 0 ? drivePath : levels.back() + names[i - 1] + '/');

    if (const ImportedScan* scan = importOf(drive)) {
        QVector<QVector<QByteArray>> found(levels.size());
        for (qsizetype i = 0; i < levels.size(); ++i) {
            found[i] = scan->subfolders(levels[i]);
            SortFolderNames(found[i], m_folderOrder);
        }
        openPathBelow(drive, names, found);
        return;
    }
    auto found = std::make_shared<QVector<QVector<QByteArray>>>();
    const quint64 tree = m_treeGeneration;
    runInBackground(
        [levels, names, found, locale = m_format.locale](JobState& state) {
            const QCollator order = CaseInsensitive(QCollator(locale)); // the job's own
            for (qsizetype i = 0; i < levels.size() && !state.cancel; ++i) {
                const ScanProgressText texts(levels[i]);
                found->push_back(ListSubfolders(levels[i], order,
                                                [&](const QByteArray& name) { state.post(texts.subfolder(name)); }));
                if (!found->back().contains(names[i]))
                    break; // nothing to look for below
            }
        },
        [this, drive, names, found, tree](const JobOutcome& outcome) {
            if (!loadFailed(outcome) && tree == m_treeGeneration)
                openPathBelow(drive, names, *found);
        },
        true);
}

void MainWindow::openPathBelow(QTreeWidgetItem* node, const QList<QByteArray>& names,
                               const QVector<QVector<QByteArray>>& found)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (node->childCount() == 0 && i < found.size())
            AddFolderNodes(node, found[i], m_images);
        QTreeWidgetItem* child = ChildNamed(node, names[i]);
        if (!child)
            break; // the deepest folder the tree has: it is scanned instead
        node->setExpanded(true);
        node = child;
    }
    node->parent()->setExpanded(true);
    folderTree->setCurrentItem(node); // runs the scan
    folderTree->scrollToItem(node);
}
