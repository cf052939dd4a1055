/*
 * Reports on one folder of a scan export. The export is opened and checked for the folder first,
 * and failures are printed with exit code 1. Requests for a kept tree go to the tree commands.
 * Otherwise a ScanRequest is built as a live scan would build it, with the export's cluster size
 * and neither versions nor free space. The export's listing of the folder then goes through
 * ReportFromListing and WriteReportOutputs.
 */
#include "app/cli/ImportCommand.h"

#include "app/cli/ReportOutputs.h"
#include "app/cli/TreeCommands.h"
#include "exchange/ImportedScan.h"
#include "format/LocaleFormat.h"
#include "navigation/ChartNodeText.h"
#include "report/FolderReport.h"

#include <QFile>

int RunImportReport(const ReportCommandOptions& o, const PictureWriters* pictures)
{
    const QString shownFile = QString::fromLocal8Bit(o.importFile);
    QString error;
    // The cluster size from the options is handed to the export reader with the file.
    const std::optional<ImportedScan> scan = ImportedScan::open(o.importFile, o.clusterSize, error);
    if (!scan) {
        PrintReportError(QStringLiteral("cannot import '%1': %2").arg(shownFile, error));
        return 1;
    }
    if (!scan->folderAt(o.importFolder)) {
        PrintReportError(QStringLiteral("'%1' holds no folder '%2'").arg(shownFile, QString::fromLocal8Bit(o.importFolder)));
        return 1;
    }
    // Only a notice: the report still runs with the assumed size.
    if (scan->clusterAssumed())
        PrintReportError(QStringLiteral("the export does not say its cluster size: %1 bytes assumed (--cluster-size sets another)")
                             .arg(ImportedScan::defaultClusterSize));

    // The folder's path as a live scan shows it: the export's top, then the names down to it.
    const QByteArray folder = scan->absolutePath(o.importFolder);
    // Kept-tree commands read the export directly and need no listing.
    if (AsksForKeptTree(o))
        return RunImportedTreeCommand(o, *scan, folder, pictures);
    ScanRequest request;
    request.path = folder;
    request.options = o.scan;
    request.options.versionInfo = false; // an export holds no versions
    request.isDriveRoot = false;         // nor free space
    request.geometry.clusterSize = static_cast<long double>(scan->clusterSize());

    // listed is false when the export records that the folder could not be read.
    FolderListing listing = scan->list(folder);
    if (!listing.listed) {
        PrintReportError(QStringLiteral("cannot read '%1': the export says it could not be read")
                             .arg(QFile::decodeName(folder)));
        return 1;
    }
    const LocaleFormat format(QLocale::system());
    const ScanResult result = ReportFromListing(std::move(listing), request, o.megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes(),
                                                 o.sort, format);
    // The exit status also accounts for folders the export marks as unread.
    return ReportExitStatus(WriteReportOutputs(o, result, folder, ChartNodeText(folder, false, {}), true, pictures), folder,
                            result.unread);
}
