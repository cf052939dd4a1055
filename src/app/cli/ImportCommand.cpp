#include "app/cli/ImportCommand.h"

#include "analysis/ExportReader.h"
#include "analysis/LocaleFormat.h"
#include "app/cli/ChartCommand.h"

#include <QFile>

namespace {

constexpr uint64_t defaultClusterSize = 4096;

} // namespace

int RunImportReport(const ReportCommandOptions& o)
{
    const QString shownFile = QString::fromLocal8Bit(o.importFile);
    const ExportReadResult read = ExportReader::readFile(o.importFile);
    if (!read.ok()) {
        PrintReportError(QStringLiteral("cannot import '%1': %2").arg(shownFile, read.message()));
        return 1;
    }
    const ScanArchive& archive = read.archive;

    const QByteArray relative = o.importFolder.startsWith('/') && o.importFolder.startsWith(archive.topPath())
        ? o.importFolder.mid(archive.topPath().size())
        : o.importFolder;
    const std::optional<uint32_t> node = archive.findFolder(relative);
    if (!node) {
        PrintReportError(QStringLiteral("'%1' holds no folder '%2'").arg(shownFile, QString::fromLocal8Bit(o.importFolder)));
        return 1;
    }
    // The folder's path as a live scan shows it: the export's top, then the names down to it.
    QByteArray folder = archive.topPath();
    for (const QByteArray& part : relative.split('/'))
        if (!part.isEmpty() && part != ".")
            folder += part + '/';

    uint64_t cluster = defaultClusterSize;
    if (o.clusterSize) {
        cluster = *o.clusterSize;
    } else if (archive.clusterSize && *archive.clusterSize > 0) {
        cluster = *archive.clusterSize;
    } else {
        PrintReportError(QStringLiteral("the export does not say its cluster size: %1 bytes assumed (--cluster-size sets another)")
                             .arg(defaultClusterSize));
    }

    ScanRequest request;
    request.path = folder;
    request.options = o.scan;
    request.options.versionInfo = false; // an export holds no versions
    request.isDriveRoot = false;         // nor free space
    request.geometry.clusterSize = static_cast<long double>(cluster);
    request.unit = o.megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes();
    request.sort = o.sort;

    const LocaleFormat format(QLocale::system());
    const FolderListing listing = archive.list(*node, cluster);
    if (!listing.listed) {
        PrintReportError(QStringLiteral("cannot read '%1': the export says it could not be read")
                             .arg(QFile::decodeName(folder)));
        return 1;
    }
    const ScanResult result = ReportFromListing(listing, request, format);
    return WriteReportOutputs(o, result, folder, ChartNodeText(folder, false, {}), true);
}
