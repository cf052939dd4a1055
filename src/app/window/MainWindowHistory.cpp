// The scans kept to compare with: with "Keep the last 10 scans of each folder
// to compare with" on (the Options page), each finished scan of a folder is
// written from its kept tree into the scan history by a job of its own, after
// its report shows; the window goes on meanwhile. "Compare with the last
// scan" compares the report with the newest scan kept before the one on show.

#include "app/window/MainWindow.h"

#include "app/ProgramVersion.h"
#include "app/pages/OptionsSheet.h"
#include "app/pages/StatusLine.h"
#include "history/ScanHistory.h"
#include "jobs/ScanJob.h"
#include "selection/SelectionController.h"
#include "navigation/gui/TreeNodes.h"
#include "tree/KeptTree.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QMenu>
#include <QTreeWidget>

#include <cstring>

void MainWindow::buildHistory()
{
    m_history = std::make_unique<ScanHistory>(ScanHistory::defaultRoot());
    compareLastAction = new QAction(tr("Compare with the last scan"), this);
    compareLastAction->setEnabled(false);
    addAction(compareLastAction);
    connect(compareLastAction, &QAction::triggered, this, &MainWindow::compareWithLastScan);
    // After the window's own handler of the step: the report shows first.
    connect(m_selector, &SelectionController::scanStep, this, &MainWindow::keepScanInHistory);
}

void MainWindow::keepScanInHistory(const ScanJobStep& step)
{
    // Only a walk that ended: not the index's early report, not a cancelled
    // or failed scan. An opened export is never scanned by the job.
    if (step.kind != ScanJobStep::Scanned)
        return;
    const std::shared_ptr<const KeptTree> tree = step.tree;
    QByteArray folder = tree && !tree->empty() ? tree->nameBytes(tree->root()) : m_selector->path();
    if (!folder.endsWith('/'))
        folder += '/';
    // The scan on show is kept anew or not at all.
    m_keptScanOf.erase(folder);
    if (!optionsPage->keepScansCheckBox->isChecked())
        return;
    if (!tree || tree->empty() || tree->foldersOnly()) {
        // Its files were not kept (larger than the memory set aside for kept
        // trees): walking it again would double the work of a scan that large.
        showKeepFailure(tr("The scan of %1 is too large to keep to compare with.").arg(DisplayPath(folder)));
        return;
    }
    const quint64 keep = ++m_keeps;
    m_keptScanOf[folder] = KeptScan{keep, {}};
    auto kept = std::make_shared<ScanHistory::Kept>();
    const ScanHistory history = *m_history;
    const QDateTime when = QDateTime::currentDateTimeUtc();
    auto* job = new BackgroundJob(this);
    ++m_keepingScans;
    connect(job, &BackgroundJob::finished, this, [this, job, kept, folder, keep](const JobOutcome& outcome) {
        job->deleteLater();
        --m_keepingScans;
        QString reason;
        if (outcome.failed)
            reason = outcome.outOfMemory || outcome.error.isEmpty() ? tr("out of memory") : outcome.error;
        else if (kept->error != 0)
            reason = QString::fromLocal8Bit(std::strerror(kept->error));
        if (!reason.isEmpty()) {
            showKeepFailure(tr("The scan of %1 could not be kept to compare with: %2").arg(DisplayPath(folder), reason));
            return;
        }
        m_keepFailing = false;
        const auto shown = m_keptScanOf.find(folder);
        if (shown != m_keptScanOf.end() && shown->second.keep == keep)
            shown->second.file = kept->file;
    });
    job->start([history, folder, tree, when, kept](JobState&) {
        *kept = history.keep(folder, when, *tree, tree->root(), ProgramVersion());
    });
}

void MainWindow::showKeepFailure(const QString& text)
{
    // Said once: scans that keep failing (a full disk) do not say it each time.
    if (m_keepFailing)
        return;
    m_keepFailing = true;
    statusLine->setSimpleText(text);
}

QByteArray MainWindow::lastScanOfSelection() const
{
    const QTreeWidgetItem* node = selectedNode();
    if (!node || NodeLevel(node) < 1 || importOf(node))
        return {};
    const QByteArray folder = NodePath(node);
    const auto shown = m_keptScanOf.find(folder);
    return m_history->previous(folder, shown == m_keptScanOf.end() ? QByteArray() : shown->second.file);
}

void MainWindow::addHistoryActions(QMenu* menu)
{
    // Looked up as the menu opens, its only way in: the kept scans are read
    // from the disk then, not at every click in the tree.
    compareLastAction->setEnabled(!lastScanOfSelection().isEmpty());
    menu->addSeparator();
    menu->addAction(compareLastAction);
}

void MainWindow::compareWithLastScan()
{
    const QByteArray file = lastScanOfSelection();
    if (!file.isEmpty())
        compareWithFile(file);
}
