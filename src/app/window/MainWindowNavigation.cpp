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

void MainWindow::openSelectedRow()
{
    const int row = reportList->selectedRow();
    if (row < 0 || row >= reportRows().size())
        return;
    const ReportRow& item = reportRows()[row];
    // Files and the summary rows (which have no time) open nothing, even where
    // a real folder happens to be called "(Files)".
    if (item.kind != RowKind::folder)
        return;
    QTreeWidgetItem* parent = folderTree->currentItem();
    QTreeWidgetItem* child = ChildNamed(parent, item.rawName);
    if (!child)
        return;
    if (!parent->isExpanded())
        parent->setExpanded(true);
    folderTree->setCurrentItem(child);
    folderTree->scrollToItem(child);
}

void MainWindow::analyzeSelection(QTreeWidgetItem* node)
{
    analyzeNode(node);
}

void MainWindow::loadLevelBelow(QTreeWidgetItem* node)
{
    if (!node || NodeLevel(node) == 0)
        return;
    BusyCursor busy;
    const QString remembered = statusLine->simpleText();
    m_subfoldersFound = false;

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
            m_subfoldersFound = true;
        AddFolderNodes(empty[i], found[i], m_images);
    }

    statusLine->setSimpleText(tr("Sorting..."));
    statusLine->refresh();
    if (m_subfoldersFound)
        folderTree->viewport()->repaint();
    statusLine->setSimpleText(remembered);
}

void MainWindow::buildDriveTree()
{
    {
        const QSignalBlocker quiet(folderTree);
        folderTree->clear();
    }
    QTreeWidgetItem* root = MakeRootNode(m_images);
    folderTree->addTopLevelItem(root);
    QList<QTreeWidgetItem*> drives;
    for (const DriveEntry& drive : m_sources.drives())
        drives.push_back(MakeDriveNode(drive, m_images));
    root->addChildren(drives);
    folderTree->setCurrentItem(root); // runs the pipeline for "My Computer"
    root->setExpanded(true);
}

void MainWindow::loadSubfolders(QTreeWidgetItem* node, const QByteArray& path)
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
        m_subfoldersFound = true;
    AddFolderNodes(node, names, m_images);
}

void MainWindow::analyzeNode(QTreeWidgetItem* node)
{
    showMemorySummary();
    const bool stopped = m_job->cancel(); // a new selection replaces the scan in progress
    const int level = node ? NodeLevel(node) : -1;
    if (level <= 0) {
        if (stopped)
            showScanCancelled();
        if (node) {
            chartBox->repaint();
            summaryPage->diskChart->repaint();
        }
        return;
    }

    if (const ImportedScan* scan = importOf(node)) {
        // Read from the kept tree at once: no walk, no job.
        if (stopped)
            scanEnded();
        const QByteArray path = NodePath(node);
        if (node->childCount() == 0) {
            loadSubfolders(node, path);
            folderTree->viewport()->update();
        }
        reportImportedFolder(*scan, path);
        chartBox->repaint();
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
    request.options.freeSpace = freeSpaceCheckBox->isChecked();
    request.options.filesFolder = filesRowCheckBox->isChecked();
    request.options.versionInfo = versionCheckBox->isChecked();
    request.isDriveRoot = level == 1;
    input.unit = m_unit;
    input.sort = m_sort;
    request.version = fileVersion;
    input.index = m_index;
    input.fromIndex = !m_walkAfresh;
    input.beforeWalk = walkStarting;
    m_refreshing = false;

    m_report->clear(); // the old rows go before the scan starts
    if (level == 1)
        statusLine->setSimpleText(QString());
    m_scanNode = node;
    m_scanPath = request.path;
    m_job->start(std::move(input));
    if (!m_busyCursor) {
        QApplication::setOverrideCursor(Qt::BusyCursor); // busy, but taking clicks
        m_busyCursor = true;
    }
}

void MainWindow::cancelScan()
{
    if (m_job->cancel())
        showScanCancelled();
}

void MainWindow::showScanCancelled()
{
    scanEnded();
    m_report->clear();
    statusLine->setSimpleText(tr("Scan cancelled"));
    chartBox->repaint();
    summaryPage->diskChart->repaint();
}

void MainWindow::scanEnded()
{
    m_scanNode = nullptr;
    m_refreshing = false;
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
}

void MainWindow::takeScanStep(const ScanJobStep& step)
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

void MainWindow::showScanStep(const ScanJobStep& step)
{
    switch (step.kind) {
    case ScanJobStep::DriveQueried:
        m_geometry = step.geometry;
        showDriveSummary(m_scanNode, step.available);
        break;
    case ScanJobStep::SubfoldersListed:
        if (m_scanNode && m_scanNode->childCount() == 0) {
            if (!step.subfolders.isEmpty())
                m_subfoldersFound = true;
            AddFolderNodes(m_scanNode, step.subfolders, m_images);
            folderTree->viewport()->update();
        }
        break;
    case ScanJobStep::Indexed:
        showIndexedReport(step.result);
        chartBox->repaint();
        break;
    case ScanJobStep::Scanned:
        showScannedReport(step.result);
        chartBox->repaint();
        summaryPage->diskChart->repaint();
        break;
    case ScanJobStep::Cancelled:
        showScanCancelled();
        break;
    case ScanJobStep::Failed:
        showScanFailed(step);
        break;
    }
}

void MainWindow::showScanFailed(const ScanJobStep& step)
{
    const QString path = DisplayPath(m_scanPath);
    scanEnded();
    m_report->clear();
    statusLine->setSimpleText(QString());
    chartBox->repaint();
    summaryPage->diskChart->repaint();
    const QString text = step.outOfMemory || step.error.isEmpty()
        ? tr("Not enough memory to scan %1. The scan was stopped.").arg(path)
        : tr("The scan of %1 was stopped: %2").arg(path, step.error);
    showFailure(text);
}

void MainWindow::showDriveSummary(QTreeWidgetItem* driveNode, bool available)
{
    if (!driveNode)
        return;
    const QByteArray root = NodePath(driveNode);
    m_geometryRoot = root;
    summaryPage->showDrive(
        MakeDriveSummary(DisplayPath(root), available, NodeDriveType(driveNode), m_geometry, m_unit, m_format));
}

void MainWindow::showMemorySummary()
{
    summaryPage->showMemory(MemorySummaryTexts(m_sources.memory(), m_unit, m_format));
}

void MainWindow::showSystemSummary()
{
    summaryPage->showSystem(m_sources.system());
}

bool MainWindow::runBusy(const std::function<void()>& work)
{
    struct Guard {
        MainWindow* form;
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

void MainWindow::showFailure(const QString& text)
{
    // Not modal to the program: the window keeps running while it shows.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
