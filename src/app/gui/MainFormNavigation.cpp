// The drive and folder tree, the selection pipeline and the summaries: what a
// change of the tree's selection does, and the loads and scans it runs.

#include "app/gui/MainForm.h"

#include "analysis/FolderScan.h"
#include "app/gui/BackgroundWork.h"
#include "app/gui/BusyCursor.h"
#include "app/gui/StatusLine.h"
#include "app/gui/StatusRelay.h"
#include "charts/gui/PaintBox.h"
#include "navigation/DriveSummary.h"
#include "navigation/Subfolders.h"
#include "navigation/gui/SummarySheet.h"
#include "navigation/gui/TreeNodes.h"
#include "report/gui/ReportListView.h"
#include "report/gui/ReportModel.h"

#include <QCheckBox>
#include <QTimer>
#include <QTreeWidget>

#include <sys/stat.h>

namespace {

// True only when both paths can be stat'ed and lie on the same device. Any stat failure counts as
// a different file system.
bool sameFileSystem(const QByteArray& a, const QByteArray& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

} // namespace

void TMainForm::ListViewDblClick()
{
    const int row = ListView->selectedRow();
    // Ignores no selection (-1) and any row beyond the report's rows.
    if (row < 0 || row >= reportRows().size())
        return;
    const ReportRow& item = reportRows()[row];
    // Files and the summary rows (which have no time) open nothing, even where
    // a real folder happens to be called "(Files)".
    if (item.imageIndex != imgClosedFolder || item.text(colModified).isEmpty())
        return;
    // The list shows the children of the tree's current node, so the double-clicked folder is
    // looked up among that node's children by its raw name. No matching child means nothing
    // happens.
    QTreeWidgetItem* parent = TreeView->currentItem();
    QTreeWidgetItem* child = ChildNamed(parent, item.rawName);
    if (!child)
        return;
    // The parent is expanded first so the child is visible. Making the child current then runs the
    // selection pipeline for it.
    if (!parent->isExpanded())
        parent->setExpanded(true);
    TreeView->setCurrentItem(child);
    TreeView->scrollToItem(child);
}

void TMainForm::TreeViewChange(QTreeWidgetItem* node)
{
    AnalyzeNode(node);
}

void TMainForm::TreeViewExpanding(QTreeWidgetItem* node)
{
    // The root's children are drives, added by BuildDriveTree, so only drives and folders load
    // their children's children here.
    if (!node || NodeLevel(node) == 0)
        return;
    BusyCursor busy;
    // The current status text is kept so it can be put back after the "Sorting..." message.
    const QString remembered = StatusBar->simpleText();
    SubfoldersFound = false;

    // Only children that have no children of their own are listed. Their paths are gathered first
    // so that every listing runs inside one runBusy call without touching the tree widgets; the
    // nodes are added afterwards.
    QVector<QTreeWidgetItem*> empty;
    QVector<QByteArray> paths;
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->childCount() == 0) {
            empty.push_back(node->child(i));
            paths.push_back(NodePath(node->child(i)));
        }
    }
    // found[i], paths[i] and empty[i] all refer to the same child.
    QVector<QVector<QByteArray>> found(paths.size());
    runBusy([&] {
        for (qsizetype i = 0; i < paths.size(); ++i)
            found[i] = ListSubfolders(paths[i], m_folderOrder, [this](const QString& t) { m_status->post(t); });
    });
    for (qsizetype i = 0; i < empty.size(); ++i) {
        if (!found[i].isEmpty())
            SubfoldersFound = true;
        AddFolderNodes(empty[i], found[i], m_images);
    }

    StatusBar->setSimpleText(tr("Sorting..."));
    StatusBar->refresh();
    // Repaints at once only when some node gained children.
    if (SubfoldersFound)
        TreeView->viewport()->repaint();
    StatusBar->setSimpleText(remembered);
}

void TMainForm::BuildDriveTree()
{
    {
        // Signals are blocked so that clearing the tree emits no selection change for nodes that
        // are being removed.
        const QSignalBlocker quiet(TreeView);
        TreeView->clear();
    }
    QTreeWidgetItem* root = MakeRootNode(m_images);
    TreeView->addTopLevelItem(root);
    QList<QTreeWidgetItem*> drives;
    for (const DriveEntry& drive : m_sources.drives())
        drives.push_back(MakeDriveNode(drive, m_images));
    root->addChildren(drives);
    TreeView->setCurrentItem(root); // runs the pipeline for "My Computer"
    root->setExpanded(true);
}

void TMainForm::LoadSubfolders(QTreeWidgetItem* node, const QByteArray& path)
{
    QVector<QByteArray> names;
    runBusy([&] { names = ListSubfolders(path, m_folderOrder, [this](const QString& t) { m_status->post(t); }); });
    // This only sets SubfoldersFound and never clears it; TreeViewExpanding resets it before its
    // own loads.
    if (!names.isEmpty())
        SubfoldersFound = true;
    AddFolderNodes(node, names, m_images);
}

void TMainForm::AnalyzeNode(QTreeWidgetItem* node)
{
    // The memory summary is refreshed on every selection change, even when there is no node.
    ShowMemorySummary();
    if (!node)
        return;
    BusyCursor busy;
    const int level = NodeLevel(node);
    // A drive node (level 1) also refreshes m_geometry, which the scan below relies on.
    if (level == 1)
        ShowDriveSummary(node);
    if (level > 0) {
        const QByteArray path = NodePath(node);
        // A node with no children has never been listed. Listing it now lets the tree show whether
        // it can expand.
        if (node->childCount() == 0) {
            LoadSubfolders(node, path);
            TreeView->viewport()->update();
        }
        // Drive roots use the geometry just queried. Deeper folders may lie on another file
        // system, so folderGeometry decides which geometry they get.
        DriveGeometry geometry = m_geometry;
        if (level > 1)
            runBusy([&] { geometry = folderGeometry(path); });
        ScanFolder(path, level == 1, geometry);
    }
    ChartBox->repaint();
    Summary->SummaryBox->repaint();
}

void TMainForm::ShowDriveSummary(QTreeWidgetItem* driveNode)
{
    const QByteArray root = NodePath(driveNode);
    DriveGeometry queried = m_geometry;
    bool available = false;
    // A network drive whose server does not answer can hold the query for long.
    runBusy([&] { available = GetDriveGeometry(root, queried.clusterSize, queried.totalBytes, queried.freeBytes); });
    if (available)
        m_geometry = queried;
    else
        m_geometry.clusterSize = 0;
    // The root is recorded even when the query failed, so folderGeometry reuses this geometry for
    // folders on the same device.
    m_geometryRoot = root;
    Summary->showDrive(
        MakeDriveSummary(DisplayPath(root), available, NodeDriveType(driveNode), m_geometry, m_unit, m_format));
    StatusBar->setSimpleText(QString());
}

void TMainForm::ShowMemorySummary()
{
    Summary->showMemory(MemorySummaryTexts(m_sources.memory(), m_unit, m_format));
}

void TMainForm::ShowSystemSummary()
{
    Summary->showSystem(m_sources.system());
}

void TMainForm::ScanFolder(const QByteArray& path, bool isDriveRoot, const DriveGeometry& geometry)
{
    ScanRequest request;
    request.path = path;
    request.options.freeSpace = FreeFolderCheckBox->isChecked();
    request.options.filesFolder = FilesFolderCheckBox->isChecked();
    request.options.versionInfo = VersionCheckBox->isChecked();
    request.isDriveRoot = isDriveRoot;
    request.geometry = geometry;
    request.unit = m_unit;
    request.sort = m_sort;
    request.status = [this](const QString& text) { m_status->post(text); };
    // The version reader is set only when version info is asked for.
    if (request.options.versionInfo)
        request.version = FileVersion;

    m_report->clear(); // the old rows go before the scan starts
    ScanResult result;
    // The scan runs inside runBusy, and its rows are moved into the model afterwards.
    runBusy([&] { result = ::ScanFolder(request, m_format); });
    m_report->setRows(std::move(result.rows));
    StatusBar->setSimpleText(result.summaryLine);
}

DriveGeometry TMainForm::folderGeometry(const QByteArray& path) const
{
    // For example, after a drive is selected, a folder on the same device reuses the drive's
    // geometry with no new query. A folder on another device is queried, and if that query fails
    // the drive's geometry is used anyway.
    if (!m_geometryRoot.isEmpty() && sameFileSystem(path, m_geometryRoot))
        return m_geometry;
    DriveGeometry own;
    if (GetDriveGeometry(path, own.clusterSize, own.totalBytes, own.freeBytes))
        return own;
    return m_geometry;
}

void TMainForm::runBusy(const std::function<void()>& work)
{
    // The guard's destructor runs on every way out of this method, including a throw from work, so
    // the status relay is always flushed.
    struct Guard {
        TMainForm* form;
        bool outer;
        ~Guard()
        {
            form->m_status->flush();
            if (!outer)
                return;
            form->m_busy = false;
            if (form->m_tickWhileBusy) {
                form->m_tickWhileBusy = false;
                // A timer tick or a close that was asked for while busy is replayed by a
                // zero-delay single shot. It therefore runs from the event loop after the work has
                // ended.
                QTimer::singleShot(0, form, &TMainForm::TimerTimer);
            }
            if (form->m_closeWhileBusy) {
                form->m_closeWhileBusy = false;
                QTimer::singleShot(0, form, &QWidget::close);
            }
        }
    } guard{this, !m_busy};
    m_busy = true;
    RunKeepingWindowPainted(work);
}
