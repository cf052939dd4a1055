// Save Scan... (Ctrl+Shift+S): the selected folder's whole tree written as a
// scan export, the file --export writes, in a job, so that the window goes on
// meanwhile; the file replaces an old one only once it is complete. The
// export is what the folder's kept tree holds, the scan on show; without one
// that holds its files (none kept, or folders only) the folder is walked again.

#include "app/window/MainWindow.h"

#include "app/ProgramVersion.h"
#include "app/pages/StatusLine.h"
#include "jobs/ScanExport.h"
#include "tree/KeptTreeShelf.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTreeWidget>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

// "data.json.gz" for /srv/data/, "scan.json.gz" for the root.
QString suggestedName(const QByteArray& path)
{
    const QByteArray trimmed = path.endsWith('/') ? path.chopped(1) : path;
    const QByteArray name = trimmed.mid(trimmed.lastIndexOf('/') + 1);
    return QDir::home().filePath((name.isEmpty() ? QStringLiteral("scan") : QFile::decodeName(name))
                                 + QStringLiteral(".json.gz"));
}

} // namespace

void MainWindow::saveScan()
{
    QTreeWidgetItem* node = selectedNode();
    QString refusal;
    if (!node || selectedNodeLevel() < 1)
        refusal = tr("Select a drive or a folder to save its scan.");
    else if (importOf(node))
        refusal = tr("This folder comes from an opened scan: its file holds it already.");
    if (!refusal.isEmpty()) {
        auto* box = new QMessageBox(QMessageBox::Information, tr("Save Scan"), refusal, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return;
    }
    const QByteArray path = selectedNodePath();
    const QString file = QFileDialog::getSaveFileName(this, tr("Save Scan"), suggestedName(path),
                                                      tr("Scan exports (*.json.gz *.json);;All files (*)"));
    if (!file.isEmpty())
        saveScanTo(path, QFile::encodeName(file));
}

void MainWindow::saveScanTo(const QByteArray& path, const QByteArray& file)
{
    ScanRequest request;
    request.path = path;
    request.geometry = m_geometry; // unless the folder's own file system says otherwise
    auto error = std::make_shared<int>(0);
    const QString shownPath = DisplayPath(path);
    std::shared_ptr<const KeptTree> tree;
    uint32_t folder = KeptEntry::none;
    if (const std::optional<KeptTreeShelf::Found> found = m_trees->find(KeptTreeShelf::disk, path)) {
        if (!found->tree->foldersOnly()) {
            tree = found->tree;
            folder = found->folder;
        }
    }
    runInBackground(
        [request, file, error, shownPath, tree, folder](JobState& state) mutable {
            state.post(tr("Saving the scan of %1").arg(shownPath));
            if (tree) {
                *error = WriteTreeExport(file, *tree, folder, request.path, ProgramVersion(), std::time(nullptr));
                return;
            }
            // The sizes counted with the clusters of the folder's file system, as its report counts them.
            DriveGeometry own;
            if (QueryDriveGeometry(request.path, own))
                request.geometry = own;
            request.cancel = &state.cancel;
            FolderListing listing;
            *error = WriteScanExport(file, std::move(request), listing, ProgramVersion());
        },
        [this, file, error, shownPath](const JobOutcome& outcome) {
            QString reason;
            if (outcome.failed)
                reason = outcome.outOfMemory || outcome.error.isEmpty() ? tr("out of memory") : outcome.error;
            else if (*error != 0)
                reason = QString::fromLocal8Bit(std::strerror(*error));
            if (reason.isEmpty()) {
                statusLine->setSimpleText(tr("The scan of %1 was saved to %2").arg(shownPath, QFile::decodeName(file)));
                return;
            }
            auto* box = new QMessageBox(QMessageBox::Warning, tr("Save Scan"),
                                        tr("Cannot save the scan to %1:\n%2").arg(QFile::decodeName(file), reason),
                                        QMessageBox::Ok, this);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        },
        true);
}
