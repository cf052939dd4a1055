// Opened scan exports: the Open Scan button, the nodes they get under "My
// Computer" and the reports of their folders.

#include "app/window/MainWindow.h"

#include "report/FolderReport.h"
#include "exchange/ImportedScan.h"
#include "app/pages/StatusLine.h"
#include "navigation/gui/TreeNodes.h"
#include "report/gui/ReportModel.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTreeWidget>

void MainWindow::openScanFile()
{
    const QString file = QFileDialog::getOpenFileName(this, tr("Open Scan"), QString(),
                                                      tr("Scan exports (*.json *.json.gz *.gz);;All files (*)"));
    if (!file.isEmpty())
        importScan(QFile::encodeName(file));
}

bool MainWindow::importScan(const QByteArray& file)
{
    std::optional<ImportedScan> scan;
    QString error;
    statusLine->setSimpleText(tr("Reading %1").arg(QFile::decodeName(file)));
    statusLine->refresh();
    try {
        runBusy([&] { scan = ImportedScan::open(file, std::nullopt, error); });
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("out of memory");
    }
    if (!scan) {
        statusLine->setSimpleText(QString());
        QMessageBox::warning(this, tr("Open Scan"), tr("Cannot open the scan %1:\n%2").arg(QFile::decodeName(file), error));
        return false;
    }
    const int id = static_cast<int>(m_imports.size());
    auto kept = std::make_shared<const ImportedScan>(std::move(*scan));
    m_imports.push_back(kept);
    QTreeWidgetItem* root = folderTree->topLevelItem(0);
    if (!root)
        return false;
    QTreeWidgetItem* node = MakeImportNode(kept->nodeText(), kept->topPath(), id, m_images);
    root->addChild(node);
    root->setExpanded(true);
    folderTree->setCurrentItem(node); // runs the pipeline: the report of its top folder
    return true;
}

const ImportedScan* MainWindow::importOf(const QTreeWidgetItem* node) const
{
    const int id = NodeImportId(node);
    return id >= 0 && id < static_cast<int>(m_imports.size()) ? m_imports[static_cast<size_t>(id)].get() : nullptr;
}

void MainWindow::reportImportedFolder(const ImportedScan& scan, const QByteArray& path)
{
    ScanRequest request;
    request.path = path;
    request.options.filesFolder = filesRowCheckBox->isChecked();
    request.options.freeSpace = false;   // an export holds no free space
    request.options.versionInfo = false; // nor versions
    request.geometry.clusterSize = static_cast<long double>(scan.clusterSize());

    m_report->clear();
    ScanResult result;
    runBusy([&] { result = ReportFromListing(scan.list(path), request, m_unit, m_sort, m_format); });
    m_report->setRows(std::move(result.rows), result.unit);
    statusLine->setSimpleText(result.summaryLine);
    statusLine->setUnread(result.unread);
}
