// Opened scan exports: the Open Scan button, the nodes they get under "My
// Computer" and the reports of their folders.

#include "app/window/MainWindow.h"

#include "exchange/ImportedScan.h"
#include "app/pages/StatusLine.h"
#include "navigation/gui/TreeNodes.h"
#include "jobs/JobThread.h"
#include "tree/KeptTreeShelf.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTreeWidget>

void MainWindow::openScanFile()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Open Scan"), QString(),
                                                      tr("Scan exports (*.json *.json.gz *.gz);;All files (*)"));
    if (!file.isEmpty())
        importScan(QFile::encodeName(file));
}

void MainWindow::importScan(const QByteArray& file)
{
    // The same file again: its node is selected, not made twice.
    const QString canonical = QFileInfo(QFile::decodeName(file)).canonicalFilePath();
    if (QTreeWidgetItem* root = folderTree->topLevelItem(0); root && !canonical.isEmpty()) {
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* node = root->child(i);
            const int id = NodeImportId(node);
            if (isImportNode(node) && m_importFiles[static_cast<size_t>(id)] == canonical) {
                folderTree->setCurrentItem(node);
                return;
            }
        }
    }
    // A file that cannot be opened changes no selection: the summary of the
    // rows still shown comes back, unless another text took its place meanwhile.
    const QString shownSummary = statusLine->simpleText();
    const UnreadFolders shownUnread = statusLine->unread();
    const QString reading = tr("Reading %1").arg(QFile::decodeName(file));
    statusLine->setSimpleText(reading);
    statusLine->refresh();
    auto scan = std::make_shared<std::optional<ImportedScan>>();
    auto error = std::make_shared<QString>();
    const quint64 tree = m_treeGeneration;
    // One file is read at a time: a new one replaces the one being read. Esc
    // cancels it (cancelImport); a file that never ends, such as a pipe no
    // one writes to, then holds only the job's own thread.
    cancelImport();
    if (!m_importBusyCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_importBusyCursor = true;
    }
    m_importShown = ImportShown{reading, shownSummary, shownUnread};
    disconnect(m_importRead, &BackgroundJob::finished, this, nullptr);
    connect(m_importRead, &BackgroundJob::finished, this,
            [this, file, scan, error, tree, canonical](const JobOutcome& outcome) {
                importEnded();
                // No exception leaves the handler.
                try {
                    if (outcome.failed)
                        *error = outcome.outOfMemory || outcome.error.isEmpty() ? QStringLiteral("out of memory")
                                                                                 : outcome.error;
                    if (!outcome.failed && *scan) {
                        addImportNode(std::make_shared<const ImportedScan>(std::move(**scan)), canonical, tree);
                        return;
                    }
                    restoreShownStatus();
                    showImportFailure(file, *error);
                } catch (const std::bad_alloc&) {
                    restoreShownStatus();
                    showImportFailure(file, QStringLiteral("out of memory"));
                }
            });
    m_importRead->start([file, scan, error](JobState& state) {
        *scan = ImportedScan::open(file, std::nullopt, *error, &state.cancel);
    });
}

bool MainWindow::cancelImport()
{
    if (!m_importRead->cancel())
        return false;
    importEnded();
    return true;
}

void MainWindow::importEnded()
{
    if (m_importBusyCursor) {
        QApplication::restoreOverrideCursor();
        m_importBusyCursor = false;
    }
}

// The summary of the rows still shown comes back after a file that could not
// be opened, unless another text took the place of "Reading ..." meanwhile.
void MainWindow::restoreShownStatus()
{
    if (statusLine->simpleText() != m_importShown.reading)
        return;
    statusLine->setSimpleText(m_importShown.summary);
    statusLine->setUnread(m_importShown.unread);
}

void MainWindow::showImportFailure(const QByteArray& file, const QString& error)
{
    // Not modal to the program: the window keeps running while it shows.
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Open Scan"),
                                tr("Cannot open the scan %1:\n%2").arg(QFile::decodeName(file), error), QMessageBox::Ok,
                                this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void MainWindow::addImportNode(std::shared_ptr<const ImportedScan> kept, const QString& canonical, quint64 tree)
{
    QTreeWidgetItem* root = folderTree->topLevelItem(0);
    if (!root || tree != m_treeGeneration)
        return;
    const int id = static_cast<int>(m_imports.size());
    m_imports.push_back(kept);
    m_importFiles.push_back(canonical);
    QTreeWidgetItem* node = MakeImportNode(kept->nodeText(), kept->topPath(), id, m_images);
    root->addChild(node);
    root->setExpanded(true);
    folderTree->setCurrentItem(node); // runs the pipeline: the report of its top folder
}

bool MainWindow::isImportNode(const QTreeWidgetItem* node) const
{
    return node && node->parent() && !node->parent()->parent() && importOf(node) != nullptr;
}

void MainWindow::closeImport(QTreeWidgetItem* node)
{
    if (!isImportNode(node))
        return;
    const auto id = static_cast<size_t>(NodeImportId(node));
    // The selection leaves the node before it goes, so its rows go with it.
    if (QTreeWidgetItem* current = folderTree->currentItem()) {
        for (QTreeWidgetItem* up = current; up; up = up->parent()) {
            if (up == node) {
                folderTree->setCurrentItem(node->parent());
                break;
            }
        }
    }
    delete node;
    m_trees->dropSource(static_cast<int>(id) + 1);
    m_imports[id].reset();
    m_importFiles[id].clear();
}

const ImportedScan* MainWindow::importOf(const QTreeWidgetItem* node) const
{
    const int id = NodeImportId(node);
    return id >= 0 && id < static_cast<int>(m_imports.size()) ? m_imports[static_cast<size_t>(id)].get() : nullptr;
}

std::shared_ptr<const ImportedScan> MainWindow::sharedImportOf(const QTreeWidgetItem* node) const
{
    const int id = NodeImportId(node);
    return id >= 0 && id < static_cast<int>(m_imports.size()) ? m_imports[static_cast<size_t>(id)] : nullptr;
}
