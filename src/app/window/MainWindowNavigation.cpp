// The drive and folder tree, the selection pipeline and the summaries: what a
// change of the tree's selection does, and the loads and scans it runs.

#include "app/window/MainWindow.h"
#include "app/pages/OptionsSheet.h"

#include "scan/FolderScan.h"
#include "exchange/ImportedScan.h"
#include "report/FolderReport.h"
#include "jobs/JobThread.h"
#include "jobs/ScanJob.h"
#include "selection/SelectionController.h"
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
    selectChildNode(item.rawName);
}

void MainWindow::selectChildNode(const QByteArray& name)
{
    QTreeWidgetItem* parent = folderTree->currentItem();
    QTreeWidgetItem* child = ChildNamed(parent, name);
    if (!child)
        return;
    if (!parent->isExpanded())
        parent->setExpanded(true);
    folderTree->setCurrentItem(child);
    folderTree->scrollToItem(child);
}

// Fills the tree one level ahead below a node, so each child shows whether it can be opened. The
// root (level 0) and a null node are skipped. A childless node of the disk has its own level
// loaded instead. For any other node, each childless child gets its subfolders listed: at once
// from an opened scan, or in a background job for the disk.
void MainWindow::loadLevelBelow(QTreeWidgetItem* node)
{
    if (!node || NodeLevel(node) == 0)
        return;
    if (node->childCount() == 0 && !importOf(node)) {
        loadOwnLevel(node);
        return;
    }
    // empty and paths stay parallel, so entry i of paths belongs to empty[i]. found is sized to
    // match, and addFolderLevel pairs the lists by index.
    QVector<QTreeWidgetItem*> empty;
    QVector<QByteArray> paths;
    for (int i = 0; i < node->childCount(); ++i) {
        if (node->child(i)->childCount() == 0) {
            empty.push_back(node->child(i));
            paths.push_back(NodePath(node->child(i)));
        }
    }
    // An opened scan is read from memory with no disk access, so its names are sorted with
    // m_folderOrder and added at once.
    if (const ImportedScan* scan = importOf(node)) {
        QVector<QVector<QByteArray>> found(paths.size());
        for (qsizetype i = 0; i < paths.size(); ++i) {
            found[i] = scan->subfolders(paths[i]);
            SortFolderNames(found[i], m_folderOrder);
        }
        addFolderLevel(empty, found);
        return;
    }
    // Shared, so the job writes into the same vectors that the completion handler later reads.
    auto found = std::make_shared<QVector<QVector<QByteArray>>>(paths.size());
    // Both counters are captured now and compared when the job ends. buildDriveTree bumps
    // m_treeGeneration and showListedSubfolders bumps m_nodesDeleted. A change in either means the
    // captured item pointers may be gone, so the results are dropped instead of being added.
    const quint64 tree = m_treeGeneration;
    const quint64 deleted = m_nodesDeleted;
    runInBackground(
        [paths, found, locale = m_format.locale](JobState& state) {
            const QCollator order = CaseInsensitive(QCollator(locale)); // the job's own
            // Cancelling stops between folders. The entries not yet listed stay empty, and
            // addFolderLevel skips empty lists.
            for (qsizetype i = 0; i < paths.size() && !state.cancel; ++i) {
                const ScanProgressText texts(paths[i]);
                (*found)[i] = ListSubfolders(paths[i], order,
                                             [&](const QByteArray& name) { state.post(texts.subfolder(name)); });
            }
        },
        [this, empty, found, tree, deleted](const JobOutcome& outcome) {
            // loadFailed has already shown its message when it returns true, so a failed job adds
            // nothing.
            if (!loadFailed(outcome) && tree == m_treeGeneration && deleted == m_nodesDeleted)
                addFolderLevel(empty, *found);
        },
        true);
}

// found[0] receives the node's own folder names. Each later entry found[i] receives the names
// under own[i-1], in the same order.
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
            // A copy, not a reference: the push_back calls below may reallocate found and would
            // leave a reference to its front dangling.
            const QVector<QByteArray> own = found->front();
            // If cancelled, found holds fewer than own.size() + 1 entries. The handler's loop runs
            // only over the entries present.
            for (qsizetype i = 0; i < own.size() && !state.cancel; ++i) {
                const QByteArray below = ChildFolderPath(path, own[i]);
                const ScanProgressText belowTexts(below);
                found->push_back(ListSubfolders(below, order, [&](const QByteArray& name) {
                    state.post(belowTexts.subfolder(name));
                }));
            }
        },
        [this, node, found, tree, deleted](const JobOutcome& outcome) {
            // Besides the failure and stale-tree checks, the isEmpty test guards the front() calls
            // below.
            if (loadFailed(outcome) || tree != m_treeGeneration || deleted != m_nodesDeleted || found->isEmpty())
                return;
            // A scan of the node may have added them meanwhile.
            if (node->childCount() == 0)
                AddFolderNodes(node, found->front(), m_images);
            // The node has no subfolders, so it stops showing an expand mark.
            if (node->childCount() == 0) {
                node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
                return;
            }
            QVector<QTreeWidgetItem*> children;
            QVector<QVector<QByteArray>> below;
            const QByteArray path = NodePath(node);
            // For example, own names {a, b} give found = {{a, b}, {names under a}, {names under
            // b}}. At i = 1, child 0 is expected to be "a" and is paired with found[1].
            for (qsizetype i = 1; i < found->size(); ++i) {
                // Where the names were just added, each is at its own place.
                const QByteArray& name = found->front()[i - 1];
                // The child at the same index is tried first. When a scan added the nodes in
                // another order or set, the path will not match and the name is searched instead.
                // Names with no node are skipped.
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

// nodes[i] is paired with found[i]. A node that already has children, or whose list is empty, is
// left alone.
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
    // The "Sorting..." text is shown around the repaint and then ended, whether or not anything
    // was added.
    statusLine->beginPassing();
    statusLine->showPassing(tr("Sorting..."));
    statusLine->refresh();
    // The viewport is repainted at once only when nodes were added.
    if (added)
        folderTree->viewport()->repaint();
    statusLine->endPassing();
}

void MainWindow::buildDriveTree()
{
    {
        // Blocks the tree's signals while it is cleared, so removing the old items does not run
        // the selection pipeline for them.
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
    // The root becomes current before it is expanded.
    folderTree->setCurrentItem(root); // runs the pipeline for "My Computer"
    root->setExpanded(true);
}

// Does nothing for a node that is not part of an opened scan.
void MainWindow::loadImportedSubfolders(QTreeWidgetItem* node, const QByteArray& path)
{
    const ImportedScan* scan = importOf(node);
    if (!scan)
        return;
    QVector<QByteArray> names = scan->subfolders(path);
    SortFolderNames(names, m_folderOrder);
    AddFolderNodes(node, names, m_images);
}

// Builds one SelectionRequest from the node's kind. An opened scan's folder is read from its kept
// tree, and a drive or folder (level above 0) is scanned. The root or a null node passes the
// default request. refresh chooses whether the controller refreshes the shown report or starts a
// new selection.
void MainWindow::analyzeNode(QTreeWidgetItem* node, bool refresh)
{
    showMemorySummary();
    SelectionRequest request;
    const int level = node ? NodeLevel(node) : -1;
    // The level test comes first, so the root never looks up an opened scan.
    if (std::shared_ptr<const ImportedScan> scan = level > 0 ? sharedImportOf(node) : nullptr) {
        // Read from the kept tree: no walk.
        const QByteArray path = NodePath(node);
        if (node->childCount() == 0) {
            loadImportedSubfolders(node, path);
            folderTree->viewport()->update();
        }
        showImportSummary(*scan);
        request.kind = SelectionRequest::ImportedFolder;
        request.import = std::move(scan);
        request.scan.request.path = path;
        request.scan.request.options.filesFolder = filesRowCheckBox->isChecked();
        request.scan.unit = m_unit;
        request.scan.sort = m_sort;
        request.scan.locale = m_format.locale;
    } else if (level > 0) {
        request.kind = SelectionRequest::Folder;
        ScanJobInput& input = request.scan;
        input.level = level;
        input.loadSubfolders = true; // the tree learns of folders made or deleted since
        input.drives = m_drives;
        input.locale = m_format.locale;
        ScanRequest& scan = input.request;
        scan.path = NodePath(node);
        scan.options.freeSpace = freeSpaceCheckBox->isChecked();
        scan.options.filesFolder = filesRowCheckBox->isChecked();
        scan.options.versionInfo = versionCheckBox->isChecked();
        scan.excludes = optionsPage->excludes();
        // Level 1 nodes are the drives, so their path is a drive root.
        scan.isDriveRoot = level == 1;
        scan.version = fileVersion;
        input.unit = m_unit;
        input.sort = m_sort;
    }
    if (refresh)
        m_selector->refresh(node, std::move(request));
    else
        m_selector->select(node, std::move(request));
}

void MainWindow::cancelScan()
{
    cancelComparison();
    // The status line is restored only when cancelImport reports that it stopped something.
    if (cancelImport())
        restoreShownStatus(); // the rows shown are still those of the selection
    m_selector->cancel();
}

void MainWindow::connectSelection()
{
    connect(m_selector, &SelectionController::busyChanged, this, &MainWindow::showBusy);
    connect(m_selector, &SelectionController::statusText, statusLine, qOverload<const QString&>(&StatusLine::setSimpleText));
    connect(m_selector, &SelectionController::reportGone, this, &MainWindow::showReportGone);
    connect(m_selector, &SelectionController::driveFound, this, [this](const DriveFound& drive) {
        m_geometry = drive.geometry;
        showDriveSummary(drive.root, drive.type, drive.available);
    });
    connect(m_selector, &SelectionController::subfoldersListed, this, &MainWindow::showListedSubfolders);
    // An early report comes from the scan index and is followed by the full report. The flag
    // passed with that report tells showScannedReport whether it replaces what is shown.
    connect(m_selector, &SelectionController::earlyReport, this, [this](const ScanResult& result) {
        showIndexedReport(result);
        chartBox->repaint();
    });
    connect(m_selector, &SelectionController::report, this, [this](const ScanResult& result, bool replacesShown) {
        showScannedReport(result, replacesShown);
        chartBox->repaint();
        summaryPage->diskChart->repaint();
    });
    connect(m_selector, &SelectionController::cannotRead, this, &MainWindow::showUnreadableFolder);
    connect(m_selector, &SelectionController::cancelled, this, &MainWindow::showScanCancelled);
    connect(m_selector, &SelectionController::failed, this, &MainWindow::showScanFailed);
}

// m_busyCursor records whether an override cursor was pushed. Repeated busy signals push only one,
// and each push is restored once, since override cursors stack.
void MainWindow::showBusy(bool busy)
{
    if (busy && !m_busyCursor)
        QApplication::setOverrideCursor(Qt::BusyCursor); // busy, but taking clicks
    else if (!busy && m_busyCursor)
        QApplication::restoreOverrideCursor();
    m_busyCursor = busy;
}

void MainWindow::showReportGone()
{
    m_report->clear();
    chartBox->repaint();
    summaryPage->diskChart->repaint();
}

void MainWindow::showListedSubfolders(SelectionState::Node node, const QVector<QByteArray>& names)
{
    // The node being scanned is the tree's current one.
    if (QTreeWidgetItem* current = folderTree->currentItem(); current && current == node) {
        // A positive count from SyncFolderNodes bumps m_nodesDeleted. Any background load begun
        // before it then discards its results instead of touching removed nodes.
        if (SyncFolderNodes(current, names, m_images) > 0)
            ++m_nodesDeleted; // what is being loaded for them is dropped
        folderTree->viewport()->update();
    }
}

void MainWindow::showScanCancelled(bool keepsReport, const QString& text)
{
    // A report being refreshed is still valid: it stays.
    if (!keepsReport)
        showReportGone();
    statusLine->setSimpleText(text);
}

void MainWindow::showScanFailed(const QString& text)
{
    showReportGone();
    statusLine->setSimpleText(QString());
    showFailure(text);
}

void MainWindow::showUnreadableFolder(const QString& text, const UnreadFolders& unread)
{
    // Not an empty folder: one that vanished or may not be read. The status
    // line says so, with the mark of an unread folder.
    showReportGone();
    statusLine->setSimpleText(text);
    statusLine->setUnread(unread);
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

// Runs work on a BackgroundJob and calls done on the window when it finishes. Each call pushes one
// wait cursor and adds to m_loads; the finished handler undoes both. With passing, the job's
// status messages go to the status line until the handler ends.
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
        // deleteLater, since the job is still emitting the signal being handled.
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
        // A close asked for while loads ran is retried after the last one ends. It is queued so
        // that it runs after this handler returns.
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
    // An error without text is reported as lack of memory.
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
    // open() returns at once, and WA_DeleteOnClose frees the box when it is dismissed.
    box->open();
}
