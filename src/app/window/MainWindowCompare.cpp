// Compare With... (Ctrl+Shift+O): the selected folder compared with a scan
// export of it, entry by entry, as trovalix-report --compare compares them.
// The report page then lists the comparison in place of the report; the bar
// chart shows each entry's change. Selecting a folder below the compared one
// compares it in turn (with the export's folder at the same place, or with
// nothing when the export has none there); selecting one elsewhere ends the
// comparison. The export is read and each folder compared in a job.

#include "app/window/MainWindow.h"

#include "app/pages/StatusLine.h"
#include "app/window/CompareDialog.h"
#include "app/window/ComparisonModel.h"
#include "app/window/SaveReportDialog.h"
#include "charts/ChangeChartLayout.h"
#include "charts/gui/ChartFont.h"
#include "compare/CompareSide.h"
#include "exchange/ImportedScan.h"
#include "exchange/ScanArchive.h"
#include "navigation/gui/TreeNodes.h"
#include "report/FileBytes.h"
#include "report/ReportSort.h"
#include "report/SaveError.h"
#include "report/gui/ReportListView.h"
#include "report/gui/ReportModel.h"
#include "scan/FolderScan.h"
#include "widgets/BusyCursor.h"
#include "widgets/PaintBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>
#include <new>
#include <optional>

// Holds what the comparison handlers share. buildComparison creates it, and until then m_compare
// stays null: isComparing, comparisonBusy, endComparison and cancelComparison check for that, but
// the other comparison methods dereference it without a check.
struct MainWindow::CompareState {
    ComparisonModel* model = nullptr;
    QStackedWidget* stack = nullptr; // the report page: the report, or the comparison
    QWidget* page = nullptr;         // the comparison's summary and list
    QAction* compareAction = nullptr;
    QAction* endAction = nullptr;
    // Reading an export and comparing a folder run in separate jobs, so cancelComparison can stop
    // each on its own; each start replaces that job's finished handler.
    BackgroundJob* read = nullptr;    // reads the export
    BackgroundJob* compare = nullptr; // compares one folder
    // Whether this state has pushed a wait cursor. It is popped exactly once, by the read's
    // finished handler or by cancelComparison, so the override cursor stack stays balanced.
    bool readBusyCursor = false;
    // The status line while the export is read, and what it showed before.
    QString reading;
    QString readingBefore;
    UnreadFolders readingUnreadBefore;

    // Set by startComparison and cleared by endComparison. A compare job that finishes while this
    // is false has its result dropped.
    bool active = false;
    std::shared_ptr<const ImportedScan> old; // the export compared with
    // Empty when the export's top is the selected folder itself; otherwise the chosen folder's
    // path with the export's top path cut off.
    QByteArray oldBase;   // its folder lined up, below its top ("" or "a/b/")
    QByteArray newBase;   // the new side's folder lined up with it (absolute, ending in "/")
    // Taken from the selected node when the comparison starts. Selecting a node of another source
    // ends the comparison.
    int source = -1;      // the opened export the new side is of; -1: the disk
    // Set before each compare job starts. The finished handler drops any result whose path no
    // longer matches, because a later selection may have started a newer comparison.
    QByteArray shownPath; // the folder being compared now
    int sortColumn = ComparedChangeColumn;
    bool ascending = false;
    // The status line's text before the comparison's summary took its place.
    QString statusBefore;
    QString statusShown;
    // Stays false after a failure message, so the unit toggle does not overwrite that message's
    // first line with a summary.
    bool summarized = false; // the comparison of shownPath is shown with its summary
};

namespace {

// What a comparison job hands back.
struct ComparedFolder {
    ScanComparison comparison;
    // Names of direct entries that are folders, on either side. The model uses them to tell folder
    // rows from file rows.
    QSet<QByteArray> folders;
    QString error; // the folder could not be compared
    // Each side's cluster size (0: unknown, sizes not rounded up); none for
    // an old side without the folder.
    std::optional<uint64_t> oldCluster;
    // Always set for the new side: 0 for a live walk whose geometry gives no cluster size.
    uint64_t newCluster = 0;
};

// The direct entries of `folder` in `archive` that are folders.
void noteArchiveFolders(const ScanArchive& archive, uint32_t folder, QSet<QByteArray>& into)
{
    // The archive keeps nodes in pre-order, and each node's end is the index just past its
    // subtree. Jumping from child to child.end skips the grandchildren. Example: a folder at 0
    // with end 5 and children 1 (end 3, holding 2), 3 (end 4) and 4 (end 5) visits only 1, 3 and
    // 4.
    const uint32_t end = archive.node(folder).end;
    for (uint32_t child = folder + 1; child < end; child = archive.node(child).end)
        if (archive.node(child).is(ArchiveNode::folder))
            into.insert(archive.name(child));
}

// The paths of the export's folders, the top first, level by level, at most `most`.
QVector<QByteArray> exportFolders(const ImportedScan& scan, int most)
{
    // Breadth-first: the vector grows while it is walked by index, so each folder's subfolders
    // come after every folder already listed. Example: most 3 and a top with subfolders a, b, c
    // gives top, top/a/, top/b/.
    QVector<QByteArray> folders{scan.topPath()};
    for (qsizetype i = 0; i < folders.size() && folders.size() < most; ++i)
        for (const QByteArray& name : scan.subfolders(folders[i])) {
            if (folders.size() >= most)
                break;
            // The new path is built as a temporary before push_back, so a reallocation cannot
            // invalidate folders[i] while it is being read.
            folders.push_back(folders[i] + name + '/');
        }
    return folders;
}

} // namespace

// Must run after toolPanel, pages, reportList, folderTree, megabyteCheckBox, statusLine, chartBox
// and saveButton exist, since it uses or connects to each of them.
void MainWindow::buildComparison()
{
    m_compare = std::make_shared<CompareState>();
    CompareState& c = *m_compare;
    c.model = new ComparisonModel(m_images, m_format, this);
    c.read = new BackgroundJob(this);
    c.compare = new BackgroundJob(this);

    // The button beside Open Scan: a click compares; its menu ends the comparison.
    compareButton = new QToolButton(toolPanel);
    compareButton->setGeometry(170, 0, 34, 22);
    compareButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    compareButton->setIconSize(QSize(16, 16));
    compareButton->setAutoRaise(true);
    compareButton->setToolTip(tr("Compare With a Saved Scan"));
    // The button's main part emits clicked, which runs compareWith; its arrow opens the menu,
    // where End Comparison is.
    compareButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(compareButton);
    c.compareAction = menu->addAction(tr("Compare With..."), this, &MainWindow::compareWith);
    c.compareAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    c.compareAction->setShortcutContext(Qt::WindowShortcut);
    // Added to the window as well, so Ctrl+Shift+O works from any focused control without the menu
    // open.
    addAction(c.compareAction);
    c.endAction = menu->addAction(tr("End Comparison"), this, &MainWindow::endComparison);
    // Enabled only between startComparison and endComparison.
    c.endAction->setEnabled(false);
    compareButton->setMenu(menu);
    connect(compareButton, &QToolButton::clicked, this, &MainWindow::compareWith);
    compareButton->setAccessibleName(tr("Compare With"));

    // The report page holds the report and, while comparing, the comparison.
    comparisonSummary = new QLabel;
    comparisonSummary->setTextFormat(Qt::PlainText);
    comparisonSummary->setWordWrap(true);
    comparisonSummary->setContentsMargins(4, 2, 4, 2);
    comparisonList = new ReportListView;
    comparisonList->setModel(c.model);
    comparisonList->setToolTip(tr("Click a heading to sort; Double-click a folder to compare it"));
    comparisonList->setAccessibleName(tr("Comparison"));
    // Matches the state's starting order (the change column, descending), which startComparison
    // resets each time.
    comparisonList->header()->setSortIndicator(ComparedChangeColumn, Qt::DescendingOrder);
    // Room for a long name and for sizes of millions of units.
    for (const auto& [column, width] : {std::pair{ComparedNameColumn, 160}, {ComparedStatusColumn, 80},
                                        {ComparedOldSizeColumn, 120}, {ComparedNewSizeColumn, 120},
                                        {ComparedChangeColumn, 100}})
        comparisonList->header()->resizeSection(column, width);
    // The summary label sits above the list; the cluster-size note goes on its second line.
    c.page = new QWidget;
    auto* layout = new QVBoxLayout(c.page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(comparisonSummary);
    layout->addWidget(comparisonList);
    c.stack = new QStackedWidget;
    {
        // The page changes place, not the page shown.
        const QSignalBlocker quiet(pages);
        // With the tab widget's signals blocked, the remove and insert raise no page-change
        // handling, and the current page is restored afterwards. The report list moves into the
        // stack, which takes the same tab index and caption.
        const int at = pages->indexOf(reportList);
        const QString caption = pages->tabText(at);
        const int current = pages->currentIndex();
        pages->removeTab(at);
        c.stack->addWidget(reportList);
        c.stack->addWidget(c.page);
        pages->insertTab(at, c.stack, caption);
        pages->setCurrentIndex(current);
    }

    connect(comparisonList, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { openComparedRow(index.row()); });
    // Return and Enter act like a double-click, but only while the comparison list has focus
    // (WidgetShortcut). openComparedRow ignores a row of -1.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
        new QShortcut(QKeySequence(key), comparisonList, this, [this] { openComparedRow(comparisonList->selectedRow()); },
                      Qt::WidgetShortcut);
    connect(comparisonList->header(), &QHeaderView::sectionClicked, this, &MainWindow::sortComparison);
    // Every tree selection change passes here. followSelectionInComparison returns at once when no
    // comparison is active.
    connect(folderTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { followSelectionInComparison(current); });
    // The sizes follow the unit chosen.
    connect(megabyteCheckBox, &QCheckBox::toggled, this, [this] {
        // The rows are rebuilt in the new unit. The job's folder set was moved into the model, so
        // it is gathered again from the rows the model marks as folders.
        if (!isComparing())
            return;
        ComparisonModel& model = *m_compare->model;
        QSet<QByteArray> folders;
        for (const ComparedRow& row : model.comparison().rows)
            if (model.isFolder(row))
                folders.insert(row.name);
        model.setComparison(model.comparison(), std::move(folders), m_unit);
        if (!m_compare->summarized)
            return; // no summary yet, or a failure's message
        const QString summary = ComparisonSummary(model.comparison(), m_compare->shownPath, m_unit, m_format);
        // Only the summary's first line is replaced, so a cluster-size note on the second line
        // stays.
        QStringList lines = comparisonSummary->text().split(QLatin1Char('\n'));
        lines[0] = summary;
        comparisonSummary->setText(lines.join(QLatin1Char('\n')));
        // The status line is updated only while it still shows the comparison's own summary, not a
        // text that has since taken its place.
        if (statusLine->simpleText() == m_compare->statusShown)
            statusLine->setSimpleText(summary);
        m_compare->statusShown = summary;
        chartBox->update();
    });
    // Save writes the comparison while there is one, whatever the report holds.
    for (QAbstractItemModel* rows : {static_cast<QAbstractItemModel*>(c.model), static_cast<QAbstractItemModel*>(m_report)})
        connect(rows, &QAbstractItemModel::modelReset, this, [this] {
            // While comparing, Save follows the comparison's row count even when the report
            // resets. endComparison sets it back from the report's rows.
            if (isComparing())
                saveButton->setEnabled(m_compare->model->rowCount() > 0);
        });
}

bool MainWindow::isComparing() const
{
    return m_compare && m_compare->active;
}

bool MainWindow::comparisonBusy() const
{
    return m_compare && (m_compare->read->isRunning() || m_compare->compare->isRunning());
}

void MainWindow::compareWith()
{
    // Level 0 or no selection (-1) has no folder to compare.
    if (!selectedNode() || selectedNodeLevel() < 1) {
        auto* box = new QMessageBox(QMessageBox::Information, tr("Compare With"),
                                    tr("Select a drive or a folder to compare it with a saved scan."), QMessageBox::Ok,
                                    this);
        // open() shows the box without blocking; WA_DeleteOnClose frees it once it is closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    const QString file = QFileDialog::getOpenFileName(this, tr("Compare With"), QString(),
                                                      tr("Scan exports (*.json *.json.gz *.gz);;All files (*)"));
    if (!file.isEmpty())
        compareWithFile(QFile::encodeName(file));
}

void MainWindow::compareWithFile(const QByteArray& exportFile)
{
    CompareState& c = *m_compare;
    QTreeWidgetItem* node = selectedNode();
    // Checked again because the method is public and may be called without compareWith.
    if (!node || selectedNodeLevel() < 1)
        return;
    const QByteArray path = selectedNodePath();
    const QString shownFile = QFile::decodeName(exportFile);
    const QString before = statusLine->simpleText();
    const UnreadFolders unreadBefore = statusLine->unread();
    const QString reading = tr("Reading %1").arg(shownFile);
    statusLine->setSimpleText(reading);
    // The reading text is remembered so that the finished handler and cancelComparison restore the
    // earlier text only if the line still shows this one.
    c.reading = reading;
    c.readingBefore = before;
    c.readingUnreadBefore = unreadBefore;
    // Pushed only once, even if a second read starts before the first has ended.
    if (!c.readBusyCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        c.readBusyCursor = true;
    }
    // Shared between the worker lambda and the finished handler, so both outlive this call. An
    // empty optional afterwards means open failed, with its reason in error.
    auto scan = std::make_shared<std::optional<ImportedScan>>();
    auto error = std::make_shared<QString>();
    // Drops the handler of any earlier read, so only the newest one runs, with its own path and
    // saved status.
    disconnect(c.read, &BackgroundJob::finished, this, nullptr);
    connect(c.read, &BackgroundJob::finished, this,
            [this, scan, error, path, shownFile, before, unreadBefore, reading](const JobOutcome& outcome) {
                CompareState& c = *m_compare;
                if (c.readBusyCursor) {
                    QApplication::restoreOverrideCursor();
                    c.readBusyCursor = false;
                }
                // Restored only if nothing has replaced the reading text meanwhile.
                if (statusLine->simpleText() == reading) {
                    statusLine->setSimpleText(before);
                    statusLine->setUnread(unreadBefore);
                }
                QString reason = *error;
                // A failed job's outcome overrides the reader's own error text. An out-of-memory
                // outcome, or one with no text, reads "out of memory".
                if (outcome.failed)
                    reason = outcome.outOfMemory || outcome.error.isEmpty() ? tr("out of memory") : outcome.error;
                const auto cannotRead = [this, shownFile](const QString& why) {
                    auto* box = new QMessageBox(QMessageBox::Warning, tr("Compare With"),
                                                tr("Cannot read the scan %1:\n%2").arg(shownFile, why),
                                                QMessageBox::Ok, this);
                    box->setAttribute(Qt::WA_DeleteOnClose);
                    box->open();
                };
                if (outcome.failed || !*scan) {
                    cannotRead(reason);
                    return;
                }
                // Another folder was selected meanwhile: it was not the one asked for.
                if (selectedNodeLevel() < 1 || selectedNodePath() != path)
                    return;
                // The selection is compared with the path captured when the read began.
                std::shared_ptr<const ImportedScan> old;
                QVector<QByteArray> folders;
                // No exception leaves the handler.
                try {
                    // The read export moves out of the shared optional into a const shared one,
                    // which the comparison and the dialog's handler both hold.
                    old = std::make_shared<const ImportedScan>(std::move(**scan));
                    // The folder list is needed only for the dialog, and is capped at the number
                    // the dialog lists.
                    if (old->topPath() != path)
                        folders = exportFolders(*old, CompareDialog::listedFolders);
                } catch (const std::bad_alloc&) {
                    cannotRead(tr("out of memory"));
                    return;
                }
                // The export's top is the selected folder itself, so the two line up directly with
                // an empty oldBase.
                if (old->topPath() == path) {
                    startComparison(old, QByteArray(), path);
                    return;
                }
                auto* dialog = new CompareDialog(shownFile, path, folders, this);
                dialog->setObjectName(QStringLiteral("compareDialog"));
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                // The dialog does not block, so the selection may change while it is open; it is
                // checked again on accept.
                connect(dialog, &QDialog::accepted, this, [this, dialog, old, path, shownFile] {
                    const QByteArray chosen = dialog->folder();
                    if (selectedNodeLevel() < 1 || selectedNodePath() != path)
                        return;
                    // The chosen folder is checked against the export before use; a missing one
                    // gives a message and starts nothing.
                    if (!old->folderAt(chosen)) {
                        auto* box = new QMessageBox(QMessageBox::Warning, tr("Compare With"),
                                                    tr("The scan %1 holds no folder %2.")
                                                        .arg(shownFile, QFile::decodeName(chosen)),
                                                    QMessageBox::Ok, this);
                        box->setAttribute(Qt::WA_DeleteOnClose);
                        box->open();
                        return;
                    }
                    // The base is the absolute path with the export's top cut off. Example: a top
                    // of "/home/u/" and a chosen "/home/u/a/b/" give "a/b/".
                    const QByteArray absolute = old->absolutePath(chosen);
                    startComparison(old, absolute.mid(old->topPath().size()), path);
                });
                dialog->open();
            });
    // Runs on the job's thread, touching only the captured shared values. The cancel flag lets
    // cancelComparison stop the read.
    c.read->start([exportFile, scan, error](JobState& state) {
        *scan = ImportedScan::open(exportFile, std::nullopt, *error, &state.cancel);
    });
}

void MainWindow::startComparison(std::shared_ptr<const ImportedScan> old, const QByteArray& oldBase,
                                 const QByteArray& newBase)
{
    CompareState& c = *m_compare;
    // Taken only on the first start, so a restart during a comparison keeps the text from before
    // the whole comparison.
    if (!c.active)
        c.statusBefore = statusLine->simpleText();
    c.active = true;
    c.old = std::move(old);
    c.oldBase = oldBase;
    c.newBase = newBase;
    // -1 when the selected node is on the disk, otherwise the opened export's id. compareFolder
    // picks a live walk or the export's archive from this.
    c.source = NodeImportId(selectedNode());
    // Each new comparison starts sorted by change, largest first.
    c.sortColumn = ComparedChangeColumn;
    c.ascending = false;
    comparisonList->header()->setSortIndicator(c.sortColumn, Qt::DescendingOrder);
    showComparisonSortStatus();
    c.endAction->setEnabled(true);
    c.stack->setCurrentWidget(c.page);
    compareFolder(newBase);
}

void MainWindow::compareFolder(const QByteArray& path)
{
    CompareState& c = *m_compare;
    // Set before the job starts, so a result for the previous folder no longer matches and is
    // dropped.
    c.shownPath = path;
    c.summarized = false;
    c.model->clear();
    comparisonSummary->setText(tr("Comparing %1 with %2...").arg(DisplayPath(path), QFile::decodeName(c.old->file())));
    chartBox->update();

    const std::shared_ptr<const ImportedScan> old = c.old;
    // None when the path does not lie at or below newBase; the old side then stays empty.
    const std::optional<QByteArray> oldFolder = OldFolderOf(c.oldBase, c.newBase, path);
    // The opened export is shared, so it stays alive even if it is closed while the job runs.
    const std::shared_ptr<const ImportedScan> newScan = c.source >= 0 ? sharedImportOf(selectedNode()) : nullptr;
    const bool live = c.source < 0;
    auto result = std::make_shared<ComparedFolder>();
    // A copy, so the job never reads the window's members from its own thread.
    const DriveGeometry geometry = m_geometry;
    disconnect(c.compare, &BackgroundJob::finished, this, nullptr);
    connect(c.compare, &BackgroundJob::finished, this, [this, result, path](const JobOutcome& outcome) {
        CompareState& c = *m_compare;
        if (!c.active || c.shownPath != path)
            return;
        QString error = result->error;
        // As with the read, a failed outcome replaces the job's own error text.
        if (outcome.failed)
            error = outcome.outOfMemory || outcome.error.isEmpty() ? tr("out of memory") : outcome.error;
        if (!error.isEmpty()) {
            comparisonSummary->setText(tr("Cannot compare %1: %2").arg(DisplayPath(path), error));
            return;
        }
        QString summary;
        // No exception leaves the handler.
        try {
            // Any std::bad_alloc while summarising, filling or sorting leaves the model cleared
            // and shows a message instead.
            summary = ComparisonSummary(result->comparison, path, m_unit, m_format);
            c.model->setComparison(std::move(result->comparison), std::move(result->folders), m_unit);
            c.model->sortRows(c.sortColumn, c.ascending);
        } catch (const std::bad_alloc&) {
            c.model->clear();
            comparisonSummary->setText(tr("Cannot compare %1: %2").arg(DisplayPath(path), tr("out of memory")));
            return;
        }
        // As the command says on standard error: sizes counted by different clusters differ by that alone.
        if (result->oldCluster && *result->oldCluster != result->newCluster) {
            const auto clusterText = [](uint64_t bytes) {
                return bytes == 0 ? tr("unknown (sizes not rounded up)") : tr("%1 bytes").arg(bytes);
            };
            comparisonSummary->setText(summary + QLatin1Char('\n')
                                       + tr("The two scans count in clusters of different sizes: %1 in %2, %3 in %4; "
                                            "each side's sizes follow its own.")
                                             .arg(clusterText(*result->oldCluster), QFile::decodeName(c.old->file()),
                                                  clusterText(result->newCluster), DisplayPath(path)));
        } else {
            comparisonSummary->setText(summary);
        }
        // The status line shows the summary, and its unread-folder note is cleared.
        statusLine->setSimpleText(summary);
        statusLine->setUnread({});
        // Remembered so that the unit toggle and endComparison can tell whether the line still
        // shows it.
        c.statusShown = summary;
        c.summarized = true;
        chartBox->update();
    });
    c.compare->start([old, oldFolder, newScan, live, path, geometry, result](JobState& state) {
        // The old side: the export's folder at the same place, else nothing (all is new).
        CompareSide before;
        // When the export has no folder at that place, the old side stays empty and every entry
        // counts as new.
        if (oldFolder) {
            if (const std::optional<uint32_t> at = old->folderAt(*oldFolder)) {
                before = SideFromArchive(old->archive(), *at, old->clusterSize());
                noteArchiveFolders(old->archive(), *at, result->folders);
                result->oldCluster = old->clusterSize();
            }
        }
        CompareSide after;
        // An opened export on the new side must hold the folder. Without it the job reports an
        // error and compares nothing.
        if (!live) {
            const std::optional<uint32_t> at = newScan ? newScan->folderAt(path) : std::nullopt;
            if (!at) {
                result->error = tr("the opened scan holds no such folder");
                return;
            }
            after = SideFromArchive(newScan->archive(), *at, newScan->clusterSize());
            noteArchiveFolders(newScan->archive(), *at, result->folders);
            result->newCluster = newScan->clusterSize();
        } else {
            // The disk now, walked as trovalix-report --compare walks it.
            ScanRequest request;
            // The drive's own geometry is preferred when it can be queried; otherwise the geometry
            // of the drive scanned last is used.
            request.path = path;
            request.geometry = geometry;
            DriveGeometry own;
            if (QueryDriveGeometry(path, own))
                request.geometry = own;
            request.cancel = &state.cancel;
            // The text shows in the status line while the walk runs.
            state.post(tr("Comparing %1").arg(DisplayPath(path)));
            WalkedSide walked = WalkSide(request);
            // A cancelled walk leaves the result empty.
            if (walked.cancelled)
                return;
            // A listing failure reports the system's text for its error number.
            if (walked.listError != 0) {
                result->error = QString::fromLocal8Bit(std::strerror(walked.listError));
                return;
            }
            for (const QByteArray& name : walked.folders)
                result->folders.insert(name);
            // Recorded to compare with the old side's cluster size in the finished handler.
            result->newCluster = ClusterBytes(request.geometry.clusterSize);
            after = std::move(walked.side);
        }
        result->comparison = CompareSides(std::move(before), std::move(after));
    });
}

void MainWindow::followSelectionInComparison(QTreeWidgetItem* node)
{
    if (!isComparing())
        return;
    CompareState& c = *m_compare;
    // The comparison continues only for a folder of the same source that lies at or below the
    // lined-up folder; any other node ends it.
    const bool below = node && NodeLevel(node) >= 1 && NodeImportId(node) == c.source
                       && OldFolderOf(c.oldBase, c.newBase, NodePath(node));
    if (!below) {
        endComparison();
        return;
    }
    compareFolder(NodePath(node));
}

// Stops a compare job still running, lets go of the export, and shows the report again with its
// own sort status.
void MainWindow::endComparison()
{
    if (!m_compare || !m_compare->active)
        return;
    CompareState& c = *m_compare;
    c.active = false;
    c.compare->cancel();
    c.old.reset();
    c.model->clear();
    c.endAction->setEnabled(false);
    c.stack->setCurrentWidget(reportList);
    sortStatus->setText(SortStatusText(m_sort));
    // The report's summary comes back, unless another text took the comparison's place.
    if (statusLine->simpleText() == c.statusShown && !c.statusShown.isEmpty())
        statusLine->setSimpleText(c.statusBefore);
    // Cleared so a later, unrelated status text cannot match it.
    c.statusShown.clear();
    // Save follows the report again.
    saveButton->setEnabled(!reportRows().isEmpty());
    chartBox->update();
}

void MainWindow::cancelComparison()
{
    if (!m_compare)
        return;
    CompareState& c = *m_compare;
    // Only a read reported as cancelled undoes its cursor and its status text.
    if (c.read->cancel()) {
        if (c.readBusyCursor) {
            QApplication::restoreOverrideCursor();
            c.readBusyCursor = false;
        }
        // Nothing changes: what the status line showed before comes back.
        if (statusLine->simpleText() == c.reading) {
            statusLine->setSimpleText(c.readingBefore);
            statusLine->setUnread(c.readingUnreadBefore);
        }
    }
    // The summary says so only when a compare job was cancelled.
    if (c.compare->cancel())
        comparisonSummary->setText(tr("Comparison cancelled"));
}

void MainWindow::openComparedRow(int row)
{
    if (!isComparing() || row < 0 || row >= m_compare->model->rowCount())
        return;
    // The row index points straight into the comparison's rows.
    const ComparedRow& item = m_compare->model->comparison().rows[static_cast<size_t>(row)];
    // A removed folder is no longer there to be opened.
    if (item.status == ChangeStatus::removed || !item.newAllocated || !m_compare->model->isFolder(item))
        return;
    // Selecting the child changes the tree's current item, so followSelectionInComparison then
    // compares that child.
    selectChildNode(item.name);
}

void MainWindow::sortComparison(int column)
{
    CompareState& c = *m_compare;
    // As the report's headings: a second click on the sorted column turns the
    // order round, another column is taken ascending.
    c.ascending = column == c.sortColumn ? !c.ascending : true;
    // Stored after the direction above is worked out, since that needs the previous column.
    // Example: a second click on Change turns descending to ascending; a click on Name starts
    // ascending.
    c.sortColumn = column;
    showComparisonSortStatus();
    // sortRows returns where the selected row went, or -1 when none was selected.
    const int selected = c.model->sortRows(column, c.ascending, comparisonList->selectedRow());
    if (selected >= 0)
        comparisonList->selectRow(selected);
    comparisonList->header()->setSortIndicator(column, c.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    chartBox->update();
}

void MainWindow::showComparisonSortStatus()
{
    const CompareState& c = *m_compare;
    const QString caption = c.model->headerData(c.sortColumn, Qt::Horizontal).toString();
    // Uses the report's translation context, so both lists share the same sort texts.
    sortStatus->setText(c.ascending ? QCoreApplication::translate("Report", " Items sorted by %1 (ascending)").arg(caption)
                                    : QCoreApplication::translate("Report", " Items sorted by %1 (descending)").arg(caption));
}

void MainWindow::saveComparison()
{
    if (!saveDialog->execute())
        return;
    // In the order trovalix-report --compare writes, whatever the list's order.
    ScanComparison comparison = m_compare->model->comparison();
    SortComparedRows(comparison.rows, ComparedChangeColumn, false);
    // The wait cursor covers only the write and is restored before any error box.
    BusyCursor busy;
    const int error = SaveBytesToFile(QFile::encodeName(saveDialog->fileName()),
                                      ComparisonCsv(comparison, m_compare->model->unit(), m_format));
    busy.restore();
    if (error != 0)
        QMessageBox::critical(this, QStringLiteral("Trovalix"), SaveErrorMessage(error) + QLatin1Char('.'));
}

BarChart MainWindow::changeChart() const
{
    const ComparisonModel& model = *m_compare->model;
    QVector<ChangeChartItem> items;
    const std::vector<ComparedRow>& rows = model.comparison().rows;
    // At most MaxBarChartRows bars, taken from the first rows in their current order.
    items.reserve(static_cast<qsizetype>(std::min<size_t>(rows.size(), MaxBarChartRows)));
    for (size_t i = 0; i < rows.size() && i < size_t(MaxBarChartRows); ++i) {
        const ComparedRow& row = rows[i];
        // Uncertain rows are flagged for the layout along with the sign, size and text of their
        // change.
        items.push_back({QFile::decodeName(row.name), row.change.negative, row.change.magnitude,
                         row.status == ChangeStatus::uncertain,
                         ComparedChangeText(row.change, model.unit(), m_format)});
    }
    return LayoutChangeChart(items, tr("Change of allocated size in %1").arg(selectedNodeText()), chartBox->width(),
                             ChartMetrics());
}
