// The drive and folder tree, the selection pipeline and the summaries: what a
// change of the tree's selection does, and the loads and scans it runs.

#include "app/window/MainWindow.h"
#include "app/pages/OptionsSheet.h"

#include "scan/FolderScan.h"
#include "exchange/ImportedScan.h"
#include "report/FolderReport.h"
#include "jobs/JobThread.h"
#include "jobs/ScanJob.h"
#include "app/pages/StatusLine.h"
#include "widgets/PaintBox.h"
#include "navigation/DriveSummary.h"
#include "navigation/ScanProgressText.h"
#include "navigation/Subfolders.h"
#include "navigation/gui/SummarySheet.h"
#include "navigation/gui/TreeNodes.h"
#include "report/gui/ReportListView.h"
#include "report/gui/ReportModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCollator>
#include <QFile>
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

void MainWindow::loadLevelBelow(QTreeWidgetItem* node)
{
    if (!node || NodeLevel(node) == 0)
        return;
    if (node->childCount() == 0 && !importOf(node)) {
        loadOwnLevel(node);
        return;
    }
    QVector<QTreeWidgetItem*> empty;
    QVector<QByteArray> paths;
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->childCount() == 0) {
            empty.push_back(node->child(i));
            paths.push_back(NodePath(node->child(i)));
        }
    }
    if (const ImportedScan* scan = importOf(node)) {
        QVector<QVector<QByteArray>> found(paths.size());
        for (qsizetype i = 0; i < paths.size(); ++i) {
            found[i] = scan->subfolders(paths[i]);
            SortFolderNames(found[i], m_folderOrder);
        }
        addFolderLevel(empty, found);
        return;
    }
    auto found = std::make_shared<QVector<QVector<QByteArray>>>(paths.size());
    const quint64 tree = m_treeGeneration;
    const quint64 deleted = m_nodesDeleted;
    runInBackground(
        [paths, found, locale = m_format.locale](JobState& state) {
            const QCollator order = CaseInsensitive(QCollator(locale)); // the job's own
            for (qsizetype i = 0; i < paths.size() && !state.cancel; ++i) {
                const ScanProgressText texts(paths[i]);
                (*found)[i] = ListSubfolders(paths[i], order,
                                             [&](const QByteArray& name) { state.post(texts.subfolder(name)); });
            }
        },
        [this, empty, found, tree, deleted](const JobOutcome& outcome) {
            if (!loadFailed(outcome) && tree == m_treeGeneration && deleted == m_nodesDeleted)
                addFolderLevel(empty, *found);
        },
        true);
}

void MainWindow::loadOwnLevel(QTreeWidgetItem* node)
{
    // The node's own folders, and theirs one level ahead, so that each shows
    // whether it can be opened in turn. Nothing is scanned.
    const QByteArray path = NodePath(node);
    auto found = std::make_shared<QVector<QVector<QByteArray>>>();
    const quint64 tree = m_treeGeneration;
    const quint64 deleted = m_nodesDeleted;
    runInBackground(
        [path, found, locale = m_format.locale](JobState& state) {
            const QCollator order = CaseInsensitive(QCollator(locale)); // the job's own
            const ScanProgressText texts(path);
            found->push_back(
                ListSubfolders(path, order, [&](const QByteArray& name) { state.post(texts.subfolder(name)); }));
            const QVector<QByteArray> own = found->front();
            for (qsizetype i = 0; i < own.size() && !state.cancel; ++i) {
                const QByteArray below = ChildFolderPath(path, own[i]);
                const ScanProgressText belowTexts(below);
                found->push_back(ListSubfolders(below, order, [&](const QByteArray& name) {
                    state.post(belowTexts.subfolder(name));
                }));
            }
        },
        [this, node, found, tree, deleted](const JobOutcome& outcome) {
            if (loadFailed(outcome) || tree != m_treeGeneration || deleted != m_nodesDeleted || found->isEmpty())
                return;
            // A scan of the node may have added them meanwhile.
            if (node->childCount() == 0)
                AddFolderNodes(node, found->front(), m_images);
            if (node->childCount() == 0) {
                node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
                return;
            }
            QVector<QTreeWidgetItem*> children;
            QVector<QVector<QByteArray>> below;
            const QByteArray path = NodePath(node);
            for (qsizetype i = 1; i < found->size(); ++i) {
                // Where the names were just added, each is at its own place.
                const QByteArray& name = found->front()[i - 1];
                QTreeWidgetItem* child = i - 1 < node->childCount() ? node->child(int(i - 1)) : nullptr;
                if (!child || NodePath(child) != ChildFolderPath(path, name))
                    child = ChildNamed(node, name);
                if (child) {
                    children.push_back(child);
                    below.push_back((*found)[i]);
                }
            }
            addFolderLevel(children, below);
        },
        true);
}

void MainWindow::addFolderLevel(const QVector<QTreeWidgetItem*>& nodes, const QVector<QVector<QByteArray>>& found)
{
    bool added = false;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        // The scan of a selected node may have added them meanwhile.
        if (nodes[i]->childCount() != 0 || found[i].isEmpty())
            continue;
        AddFolderNodes(nodes[i], found[i], m_images);
        added = true;
    }
    statusLine->beginPassing();
    statusLine->showPassing(tr("Sorting..."));
    statusLine->refresh();
    if (added)
        folderTree->viewport()->repaint();
    statusLine->endPassing();
}

void MainWindow::buildDriveTree()
{
    {
        const QSignalBlocker quiet(folderTree);
        folderTree->clear();
        ++m_treeGeneration; // what is still being loaded for the old nodes is dropped
    }
    QTreeWidgetItem* root = MakeRootNode(m_images);
    folderTree->addTopLevelItem(root);
    QList<QTreeWidgetItem*> drives;
    m_drives = m_sources.drives();
    for (const DriveEntry& drive : m_drives)
        drives.push_back(MakeDriveNode(drive, m_images));
    root->addChildren(drives);
    folderTree->setCurrentItem(root); // runs the pipeline for "My Computer"
    root->setExpanded(true);
}

void MainWindow::loadImportedSubfolders(QTreeWidgetItem* node, const QByteArray& path)
{
    const ImportedScan* scan = importOf(node);
    if (!scan)
        return;
    QVector<QByteArray> names = scan->subfolders(path);
    SortFolderNames(names, m_folderOrder);
    AddFolderNodes(node, names, m_images);
}

void MainWindow::analyzeNode(QTreeWidgetItem* node)
{
    showMemorySummary();
    const bool stopped = m_job->cancel(); // a new selection replaces the scan in progress
    m_importReport->cancel();             // and the report of a folder of an export
    const int level = node ? NodeLevel(node) : -1;
    if (level <= 0) {
        if (stopped)
            scanEnded();
        m_selection.select(node, false, false);
        if (node) {
            // "My Computer" has no report: the rows and the summary of the
            // previous selection go with it.
            m_report->clear();
            statusLine->setSimpleText(QString());
            chartBox->repaint();
            summaryPage->diskChart->repaint();
        }
        return;
    }

    if (std::shared_ptr<const ImportedScan> scan = sharedImportOf(node)) {
        // Read from the kept tree: no walk.
        if (stopped)
            scanEnded();
        const QByteArray path = NodePath(node);
        if (node->childCount() == 0) {
            loadImportedSubfolders(node, path);
            folderTree->viewport()->update();
        }
        m_selection.select(node, true, false);
        showImportSummary(*scan);
        reportImportedFolder(std::move(scan), path);
        chartBox->repaint();
        return;
    }

    ScanJobInput input;
    input.level = level;
    input.loadSubfolders = true; // the tree learns of folders made or deleted since
    input.drives = m_drives;
    input.locale = m_format.locale;
    ScanRequest& request = input.request;
    request.path = NodePath(node);
    request.options.freeSpace = freeSpaceCheckBox->isChecked();
    request.options.filesFolder = filesRowCheckBox->isChecked();
    request.options.versionInfo = versionCheckBox->isChecked();
    request.excludes = optionsPage->excludes();
    request.isDriveRoot = level == 1;
    input.unit = m_unit;
    input.sort = m_sort;
    request.version = fileVersion;
    input.index = m_index;
    input.fromIndex = !m_walkAfresh;
    input.beforeWalk = walkStarting;

    if (m_selection.select(node, true, m_walkAfresh)) {
        // A refresh keeps the shown report until the new one replaces it.
        statusLine->setSimpleText(tr("Refreshing report..."));
    } else {
        m_report->clear(); // the old rows go before the scan starts
        if (level == 1)
            statusLine->setSimpleText(QString());
    }
    m_scanPath = request.path;
    m_selection.started(m_job->start(std::move(input)));
    if (!m_busyCursor) {
        QApplication::setOverrideCursor(Qt::BusyCursor); // busy, but taking clicks
        m_busyCursor = true;
    }
}

void MainWindow::cancelScan()
{
    cancelComparison();
    if (cancelImport())
        restoreShownStatus(); // the rows shown are still those of the selection
    if (m_job->cancel())
        showScanCancelled();
}

void MainWindow::showScanCancelled()
{
    // A report being refreshed is still valid: it stays.
    const bool keeps = m_selection.cancel();
    scanEnded();
    if (keeps) {
        statusLine->setSimpleText(tr("Refresh cancelled"));
        return;
    }
    m_report->clear();
    statusLine->setSimpleText(tr("Scan cancelled"));
    chartBox->repaint();
    summaryPage->diskChart->repaint();
}

void MainWindow::scanEnded()
{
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
    if (!m_selection.owns(step.generation))
        return; // not the selection's: a stopped job's, or one it replaced
    switch (step.kind) {
    case ScanJobStep::DriveQueried:
        m_geometry = step.geometry;
        showDriveSummary(step.driveRoot, step.driveType, step.available);
        break;
    case ScanJobStep::SubfoldersListed:
        // The node being scanned is the tree's current one.
        if (QTreeWidgetItem* node = folderTree->currentItem(); node && node == m_selection.workingNode()) {
            if (SyncFolderNodes(node, step.subfolders, m_images) > 0)
                ++m_nodesDeleted; // what is being loaded for them is dropped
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
    m_selection.fail();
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

void MainWindow::showDriveSummary(const QByteArray& root, DriveType type, bool available)
{
    summaryPage->showDrive(MakeDriveSummary(DisplayPath(root), available, type, m_geometry, m_unit, m_format));
}

void MainWindow::showImportSummary(const ImportedScan& scan)
{
    ImportFacts facts;
    facts.file = QFile::decodeName(scan.file());
    facts.program = scan.archive().programName;
    facts.version = scan.archive().programVersion;
    facts.timestamp = scan.archive().timestamp;
    facts.topPath = scan.topPath();
    facts.clusterSize = scan.clusterSize();
    facts.clusterAssumed = scan.clusterAssumed();
    summaryPage->showImport(MakeImportSummary(facts, m_format));
}

void MainWindow::showMemorySummary()
{
    summaryPage->showMemory(MemorySummaryTexts(m_sources.memory(), m_unit, m_format));
}

void MainWindow::showSystemSummary()
{
    summaryPage->showSystem(m_sources.system());
}

void MainWindow::runInBackground(BackgroundJob::Work work, std::function<void(const JobOutcome&)> done, bool passing)
{
    auto* job = new BackgroundJob(this);
    ++m_loads;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (passing) {
        statusLine->beginPassing();
        connect(job, &BackgroundJob::status, statusLine, &StatusLine::showPassing);
    }
    connect(job, &BackgroundJob::finished, this, [this, job, done = std::move(done), passing](const JobOutcome& outcome) {
        job->deleteLater();
        --m_loads;
        QApplication::restoreOverrideCursor();
        // No exception leaves the handler: what it was to show is not shown.
        try {
            done(outcome);
        } catch (const std::bad_alloc&) {
            showFailure(tr("Not enough memory to load the folders."));
        } catch (const std::exception& e) {
            showFailure(tr("The folders could not be loaded: %1").arg(QString::fromLocal8Bit(e.what())));
        }
        if (passing)
            statusLine->endPassing();
        if (m_loads == 0 && m_closeWhileBusy) {
            m_closeWhileBusy = false;
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });
    job->start(std::move(work));
}

bool MainWindow::loadFailed(const JobOutcome& outcome)
{
    if (!outcome.failed)
        return false;
    if (outcome.outOfMemory || outcome.error.isEmpty())
        showFailure(tr("Not enough memory to load the folders."));
    else
        showFailure(tr("The folders could not be loaded: %1").arg(outcome.error));
    return true;
}

void MainWindow::showFailure(const QString& text)
{
    // Not modal to the program: the window keeps running while it shows.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
