// Move to Trash, its undo, and deletion for good, from the report's selected
// rows. The checks and the moves are the trash library's; here they are
// confirmed, run as background work, and the report shown follows what they
// did without a scan. These are the only handlers of the window that change
// files, and each does so only after its confirmation.

#include "app/window/MainWindow.h"

#include "app/window/TrashDialog.h"
#include "app/pages/StatusLine.h"
#include "navigation/gui/TreeNodes.h"
#include "report/ReportRecount.h"
#include "report/RowText.h"
#include "report/gui/ReportListView.h"
#include "report/gui/ReportModel.h"
#include "scan/index/ScanIndex.h"
#include "trash/TrashMover.h"
#include "widgets/PaintBox.h"

#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

// The last batch moved to the trash, for Undo.
struct MainWindow::TrashState {
    TrashBatch batch;
    ReportRows rows;   // the report rows of its entries, as they were shown
    QByteArray folder; // the folder they were moved from
    bool running = false; // a move, an undo or a deletion is under way
};


namespace {

// The report on show is the one of `node`.
bool ShowsReportOf(const SelectionState& selection, const QTreeWidgetItem* node)
{
    return node && selection.node() == node && selection.showsReport();
}

} // namespace

namespace {

// What the scans of this session know of `folder` and of every folder above
// it no longer holds once entries left it or came back.
void ForgetFolderSums(ScanIndex& index, const QByteArray& folder)
{
    int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {}, above {};
    while (fd >= 0 && ::fstat(fd, &st) == 0) {
        index.forget(st.st_dev, st.st_ino);
        const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = up;
        if (fd < 0 || ::fstat(fd, &above) != 0 || (above.st_dev == st.st_dev && above.st_ino == st.st_ino))
            break; // "/" is its own parent
    }
    if (fd >= 0)
        ::close(fd);
}

// The node of a folder on a real drive, when the tree has one: the drive
// mounted deepest above it, then a child per name.
QTreeWidgetItem* NodeOfFolder(QTreeWidget* tree, const QByteArray& folder)
{
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QTreeWidgetItem* node = nullptr;
    qsizetype longest = -1;
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem* drive = root->child(i);
        const QByteArray path = NodePath(drive);
        if (NodeImportId(drive) < 0 && folder.startsWith(path) && path.size() > longest) {
            node = drive;
            longest = path.size();
        }
    }
    if (!node)
        return nullptr;
    for (const QByteArray& name : folder.mid(longest).split('/')) {
        if (!name.isEmpty() && !(node = ChildNamed(node, name)))
            return nullptr;
    }
    return node;
}

QByteArray HomeFolder()
{
    return QFile::encodeName(QDir::homePath());
}

} // namespace

void MainWindow::buildTrash()
{
    m_trash = std::make_shared<TrashState>();
}

bool MainWindow::canUndoMoveToTrash() const
{
    return m_trash && !m_trash->batch.empty() && !m_trash->running;
}

TrashRequest MainWindow::trashRequest() const
{
    TrashRequest request;
    const QTreeWidgetItem* node = selectedNode();
    if (!node || selectedNodeLevel() < 1 || !ShowsReportOf(selection(), node))
        return request;
    request.scannedFolder = selectedNodePath();
    request.home = HomeFolder();
    request.imported = importOf(node) != nullptr;
    const ReportRows& rows = reportRows();
    for (const int row : reportList->selectedRows()) {
        if (row < 0 || row >= rows.size() || rows[row].isSummary())
            continue; // "(Files)" and "(Free Space)" stand for no entry
        const ReportRow& item = rows[row];
        uint64_t actual = 0, allocated = 0;
        item.wholeBytes(actual, allocated);
        request.entries.push_back({request.scannedFolder, item.rawName, item.hasMode ? item.mode : 0u, item.inode, allocated});
    }
    return request;
}

void MainWindow::moveSelectedToTrash()
{
    confirmTrash(false);
}

void MainWindow::deleteSelectedForever()
{
    confirmTrash(true);
}

void MainWindow::confirmTrash(bool forever)
{
    if (isBusy() || m_trash->running)
        return;
    const TrashRequest request = trashRequest();
    if (request.entries.empty())
        return;
    const TrashPlan plan = PlanTrash(request);
    if (!plan.accepted()) {
        QStringList lines;
        for (const TrashProblem& problem : plan.refusals)
            lines.append(problem.message);
        showFailure((forever ? tr("Nothing was deleted:") : tr("Nothing was moved to the trash:")) + QLatin1Char('\n')
                    + lines.join(QLatin1Char('\n')));
        return;
    }
    const QString size = SizeText(static_cast<long double>(plan.allocated), m_unit, m_format);
    const QTreeWidgetItem* node = selectedNode();
    // Still the report the rows were chosen in once the answer comes.
    auto stillShown = [this, node, folder = request.scannedFolder] {
        return !isBusy() && !m_trash->running && selectedNode() == node && ShowsReportOf(selection(), node)
            && selectedNodePath() == folder;
    };
    QMessageBox* box = MakeTrashConfirmation(forever ? TrashConfirmation::deleteForever : TrashConfirmation::moveToTrash,
                                             plan, size, this);
    connect(box, &QMessageBox::finished, this, [this, box, plan, size, forever, stillShown] {
        if (box->standardButton(box->clickedButton()) != QMessageBox::Yes || !stillShown())
            return;
        if (!forever) {
            runTrashWork(plan, false);
            return;
        }
        // Deleting asks twice; the second time names the count and the size again.
        QMessageBox* again = MakeTrashConfirmation(TrashConfirmation::deleteAgain, plan, size, this);
        connect(again, &QMessageBox::finished, this, [this, again, plan, stillShown] {
            if (again->standardButton(again->clickedButton()) == QMessageBox::Yes && stillShown())
                runTrashWork(plan, true);
        });
        again->open();
    });
    box->open();
}

void MainWindow::runTrashWork(const TrashPlan& plan, bool forever)
{
    m_trash->running = true;
    const QByteArray folder = plan.entries.front().folder;
    const QTreeWidgetItem* node = selectedNode();
    auto outcome = std::make_shared<TrashOutcome>();
    runInBackground(
        [plan, forever, outcome, home = HomeFolder()](JobState& state) {
            *outcome = forever ? DeleteForever(plan, home, &state.cancel) : MoveToTrash(plan, home, &state.cancel);
        },
        [this, outcome, forever, folder, node](const JobOutcome& ended) {
            m_trash->running = false;
            ForgetFolderSums(*m_index, folder);
            if (ended.failed) {
                showFailure(tr("The entries could not be handled: %1").arg(ended.error));
                return;
            }
            const ReportRows gone = takeReportEntries(folder, node, outcome->done);
            if (!forever && !outcome->batch.empty()) {
                m_trash->batch = std::move(outcome->batch);
                m_trash->rows = gone;
                m_trash->folder = folder;
            }
            if (outcome->failures.empty())
                return;
            showFailure(outcome->failureText(forever ? tr("These entries were not deleted, or only in part:")
                                                     : tr("These entries were not moved to the trash:")));
            // A folder deleted in part holds less than its row says.
            if (forever && selectedNode() == node && ShowsReportOf(selection(), node))
                refreshSelection();
        },
        false);
}

void MainWindow::undoMoveToTrash()
{
    if (!canUndoMoveToTrash() || isBusy())
        return;
    m_trash->running = true;
    const TrashBatch batch = m_trash->batch;
    auto outcome = std::make_shared<TrashOutcome>();
    runInBackground([batch, outcome](JobState&) { *outcome = RestoreFromTrash(batch); },
                    [this, outcome](const JobOutcome& ended) {
                        m_trash->running = false;
                        ForgetFolderSums(*m_index, m_trash->folder);
                        if (ended.failed) {
                            showFailure(tr("The entries could not be put back: %1").arg(ended.error));
                            return;
                        }
                        putBackReportEntries(outcome->done);
                        m_trash->batch = std::move(outcome->left);
                        if (!outcome->failures.empty())
                            showFailure(outcome->failureText(tr("These entries were not put back:")));
                    },
                    false);
}

ReportRows MainWindow::takeReportEntries(const QByteArray& folder, const QTreeWidgetItem* node,
                                         const std::vector<TrashCandidate>& entries)
{
    ReportRows taken;
    if (!entries.empty())
        forgetTreesAround(folder);
    if (entries.empty() || selectedNode() != node || !ShowsReportOf(selection(), node) || selectedNodePath() != folder)
        return taken;
    std::set<QByteArray> names;
    for (const TrashCandidate& entry : entries)
        names.insert(entry.name);
    ReportRows rows;
    for (const ReportRow& row : reportRows()) {
        if (!row.isSummary() && names.count(row.rawName) != 0)
            taken.append(row);
        else
            rows.append(row);
    }
    // The tree no longer offers the folders. Their nodes are hidden, not
    // deleted: Undo may bring them back, and work started from them (a load
    // of their sub-folders) may still hold them.
    QTreeWidgetItem* parent = folderTree->currentItem();
    for (const ReportRow& row : taken) {
        if (QTreeWidgetItem* child = row.kind == RowKind::folder ? ChildNamed(parent, row.rawName) : nullptr)
            child->setHidden(true);
    }
    showRecountedReport(std::move(rows));
    return taken;
}

void MainWindow::putBackReportEntries(const std::vector<TrashCandidate>& entries)
{
    std::set<QByteArray> names;
    for (const TrashCandidate& entry : entries)
        names.insert(entry.name);
    ReportRows back, stay;
    for (const ReportRow& row : m_trash->rows)
        (names.count(row.rawName) != 0 ? back : stay).append(row);
    m_trash->rows = stay;
    if (!entries.empty())
        forgetTreesAround(m_trash->folder);
    // The tree offers the folders again, wherever it is, also where a
    // refresh meanwhile took their nodes away.
    if (QTreeWidgetItem* parent = NodeOfFolder(folderTree, m_trash->folder)) {
        QVector<QByteArray> folders;
        for (const ReportRow& row : back)
            if (row.kind == RowKind::folder)
                folders.append(row.rawName);
        RestoreFolderNodes(parent, folders, m_folderOrder, m_images);
    }
    QTreeWidgetItem* node = selectedNode();
    if (back.isEmpty() || !node || !ShowsReportOf(selection(), node) || selectedNodePath() != m_trash->folder)
        return; // another folder is shown: its own scan sees them
    ReportRows rows = reportRows();
    rows.append(back);
    showRecountedReport(std::move(rows));
}

void MainWindow::showRecountedReport(ReportRows rows)
{
    ScanResult result;
    result.rows = std::move(rows);
    result.unit = m_report->unit();
    RecountReport(result, selectedNodePath(), m_sort, m_format);
    const UnreadFolders unread = statusLine->unread();
    const int scroll = reportList->verticalScrollBar()->value();
    m_report->setRows(std::move(result.rows), result.unit);
    reportList->verticalScrollBar()->setValue(scroll);
    statusLine->setSimpleText(result.summaryLine);
    statusLine->setUnread(unread);
    chartBox->update();
}

void MainWindow::addTrashActions(QMenu* menu)
{
    menu->addSeparator();
    QAction* move = menu->addAction(tr("Move to Trash"), this, [this] { moveSelectedToTrash(); });
    move->setShortcut(QKeySequence(Qt::Key_Delete));
    move->setEnabled(!isBusy() && !m_trash->running);
    if (canUndoMoveToTrash()) {
        QAction* undo = menu->addAction(tr("Undo Move to Trash"), this, [this] { undoMoveToTrash(); });
        undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
        undo->setEnabled(!isBusy());
    }
}
