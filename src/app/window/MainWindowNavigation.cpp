// The drive and folder tree, the selection pipeline and the summaries: what a
// change of the tree's selection does, and the loads and scans it runs.

#include "app/window/MainWindow.h"

#include "scan/FolderScan.h"
#include "exchange/ImportedScan.h"
#include "report/FolderReport.h"
#include "jobs/BackgroundWork.h"
#include "widgets/BusyCursor.h"
#include "jobs/ScanJob.h"
#include "app/pages/StatusLine.h"
#include "jobs/StatusRelay.h"
#include "widgets/PaintBox.h"
#include "navigation/DriveSummary.h"
#include "navigation/Subfolders.h"
#include "navigation/gui/SummarySheet.h"
#include "navigation/gui/TreeNodes.h"
#include "report/gui/ReportListView.h"
#include "report/gui/ReportModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include <new>

void TMainForm::ListViewDblClick()
{
    const int row = ListView->selectedRow();
    if (row < 0 || row >= reportRows().size())
        return;
    const ReportRow& item = reportRows()[row];
    // Files and the summary rows (which have no time) open nothing, even where
    // a real folder happens to be called "(Files)".
    if (item.kind != RowKind::folder)
        return;
    QTreeWidgetItem* parent = TreeView->currentItem();
    QTreeWidgetItem* child = ChildNamed(parent, item.rawName);
    if (!child)
        return;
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
    if (!node || NodeLevel(node) == 0)
        return;
    BusyCursor busy;
    const QString remembered = StatusBar->simpleText();
    SubfoldersFound = false;

    QVector<QTreeWidgetItem*> empty;
    QVector<QByteArray> paths;
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->childCount() == 0) {
            empty.push_back(node->child(i));
            paths.push_back(NodePath(node->child(i)));
        }
    }
    QVector<QVector<QByteArray>> found(paths.size());
    if (const ImportedScan* scan = importOf(node)) {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            found[i] = scan->subfolders(paths[i]);
            SortFolderNames(found[i], m_folderOrder);
        }
    } else {
        const QLocale locale = m_format.locale;
        const bool loaded = runBusy([&] {
            const QCollator order = CaseInsensitive(QCollator(locale)); // the loading thread's own
            for (qsizetype i = 0; i < paths.size(); ++i)
                found[i] = ListSubfolders(paths[i], order, [this](const QString& t) { m_status->post(t); });
        });
        if (!loaded)
            return;
    }
    for (qsizetype i = 0; i < empty.size(); ++i) {
        if (!found[i].isEmpty())
            SubfoldersFound = true;
        AddFolderNodes(empty[i], found[i], m_images);
    }

    StatusBar->setSimpleText(tr("Sorting..."));
    StatusBar->refresh();
    if (SubfoldersFound)
        TreeView->viewport()->repaint();
    StatusBar->setSimpleText(remembered);
}

void TMainForm::BuildDriveTree()
{
    {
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
    if (const ImportedScan* scan = importOf(node)) {
        names = scan->subfolders(path);
        SortFolderNames(names, m_folderOrder);
    } else {
        const QLocale locale = m_format.locale;
        const bool loaded = runBusy([&] {
            const QCollator order = CaseInsensitive(QCollator(locale)); // the loading thread's own
            names = ListSubfolders(path, order, [this](const QString& t) { m_status->post(t); });
        });
        if (!loaded)
            return;
    }
    if (!names.isEmpty())
        SubfoldersFound = true;
    AddFolderNodes(node, names, m_images);
}

void TMainForm::AnalyzeNode(QTreeWidgetItem* node)
{
    ShowMemorySummary();
    const bool stopped = m_job->cancel(); // a new selection replaces the scan in progress
    const int level = node ? NodeLevel(node) : -1;
    if (level <= 0) {
        if (stopped)
            showScanCancelled();
        if (node) {
            ChartBox->repaint();
            Summary->SummaryBox->repaint();
        }
        return;
    }

    if (const ImportedScan* scan = importOf(node)) {
        // Read from the kept tree at once: no walk, no job.
        if (stopped)
            scanEnded();
        const QByteArray path = NodePath(node);
        if (node->childCount() == 0) {
            LoadSubfolders(node, path);
            TreeView->viewport()->update();
        }
        ReportImportedFolder(*scan, path);
        ChartBox->repaint();
        return;
    }

    ScanJobInput input;
    input.level = level;
    input.loadSubfolders = node->childCount() == 0;
    input.geometry = m_geometry;
    input.geometryRoot = m_geometryRoot;
    input.locale = m_format.locale;
    ScanRequest& request = input.request;
    request.path = NodePath(node);
    request.options.freeSpace = FreeFolderCheckBox->isChecked();
    request.options.filesFolder = FilesFolderCheckBox->isChecked();
    request.options.versionInfo = VersionCheckBox->isChecked();
    request.isDriveRoot = level == 1;
    input.unit = m_unit;
    input.sort = m_sort;
    request.version = FileVersion;
    input.index = m_index;
    input.fromIndex = !m_walkAfresh;
    input.beforeWalk = WalkStarting;
    m_refreshing = false;

    m_report->clear(); // the old rows go before the scan starts
    if (level == 1)
        StatusBar->setSimpleText(QString());
    m_scanNode = node;
    m_scanPath = request.path;
    m_job->start(std::move(input));
    if (!m_busyCursor) {
        QApplication::setOverrideCursor(Qt::BusyCursor); // busy, but taking clicks
        m_busyCursor = true;
    }
}

void TMainForm::cancelScan()
{
    if (m_job->cancel())
        showScanCancelled();
}

void TMainForm::showScanCancelled()
{
    scanEnded();
    m_report->clear();
    StatusBar->setSimpleText(tr("Scan cancelled"));
    ChartBox->repaint();
    Summary->SummaryBox->repaint();
}

void TMainForm::scanEnded()
{
    m_scanNode = nullptr;
    m_refreshing = false;
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
}

void TMainForm::ScanStep(const ScanJobStep& step)
{
    try {
        showScanStep(step);
    } catch (const std::bad_alloc&) {
        // Showing what the job found ran out of memory: the scan ends as if the
        // job had, and no exception leaves the handler.
        m_job->cancel();
        ScanJobStep failed;
        failed.outOfMemory = true;
        try {
            showScanFailed(failed);
        } catch (...) {
        }
    }
}

void TMainForm::showScanStep(const ScanJobStep& step)
{
    switch (step.kind) {
    case ScanJobStep::DriveQueried:
        m_geometry = step.geometry;
        ShowDriveSummary(m_scanNode, step.available);
        break;
    case ScanJobStep::SubfoldersListed:
        if (m_scanNode && m_scanNode->childCount() == 0) {
            if (!step.subfolders.isEmpty())
                SubfoldersFound = true;
            AddFolderNodes(m_scanNode, step.subfolders, m_images);
            TreeView->viewport()->update();
        }
        break;
    case ScanJobStep::Indexed:
        showIndexedReport(step.result);
        ChartBox->repaint();
        break;
    case ScanJobStep::Scanned:
        showScannedReport(step.result);
        ChartBox->repaint();
        Summary->SummaryBox->repaint();
        break;
    case ScanJobStep::Cancelled:
        showScanCancelled();
        break;
    case ScanJobStep::Failed:
        showScanFailed(step);
        break;
    }
}

void TMainForm::showScanFailed(const ScanJobStep& step)
{
    const QString path = DisplayPath(m_scanPath);
    scanEnded();
    m_report->clear();
    StatusBar->setSimpleText(QString());
    ChartBox->repaint();
    Summary->SummaryBox->repaint();
    const QString text = step.outOfMemory || step.error.isEmpty()
        ? tr("Not enough memory to scan %1. The scan was stopped.").arg(path)
        : tr("The scan of %1 was stopped: %2").arg(path, step.error);
    showFailure(text);
}

void TMainForm::ShowDriveSummary(QTreeWidgetItem* driveNode, bool available)
{
    if (!driveNode)
        return;
    const QByteArray root = NodePath(driveNode);
    m_geometryRoot = root;
    Summary->showDrive(
        MakeDriveSummary(DisplayPath(root), available, NodeDriveType(driveNode), m_geometry, m_unit, m_format));
}

void TMainForm::ShowMemorySummary()
{
    Summary->showMemory(MemorySummaryTexts(m_sources.memory(), m_unit, m_format));
}

void TMainForm::ShowSystemSummary()
{
    Summary->showSystem(m_sources.system());
}

bool TMainForm::runBusy(const std::function<void()>& work)
{
    struct Guard {
        TMainForm* form;
        bool outer;
        ~Guard()
        {
            form->m_status->flush();
            if (!outer)
                return;
            form->m_busy = false;
            if (form->m_closeWhileBusy) {
                form->m_closeWhileBusy = false;
                QTimer::singleShot(0, form, &QWidget::close);
            }
        }
    } guard{this, !m_busy};
    m_busy = true;
    try {
        RunKeepingWindowPainted(work);
        return true;
    } catch (const std::bad_alloc&) {
        showFailure(tr("Not enough memory to load the folders."));
    } catch (const std::exception& e) {
        showFailure(tr("The folders could not be loaded: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    return false;
}

void TMainForm::showFailure(const QString& text)
{
    // Not modal to the program: the window keeps running while it shows.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
