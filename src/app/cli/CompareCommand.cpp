#include "app/cli/CompareCommand.h"

#include "app/cli/ReportFolder.h"
#include "app/cli/ReportOutputs.h"
#include "app/cli/TerminalText.h"
#include "compare/ScanComparison.h"
#include "exchange/ImportedScan.h"
#include "format/LocaleFormat.h"
#include "format/NumberFormat.h"
#include "report/FileBytes.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

QString shown(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

// One side of the comparison, read.
struct ReadSide {
    CompareSide side;
    QByteArray folder;        // the compared folder's path as the report shows it, ending in "/"
    QByteArray below;         // of an export: that folder below the export's top ("" or "a/b/")
    QString name;             // how the messages name this side
    uint64_t clusterSize = 0; // 0: unknown, sizes not rounded up
};

// Reads the export `file` and takes its side of the folder `folder` (as
// ImportedScan::folderAt takes it; named in messages as --folder gave it).
// Returns 0, or the exit code once the failure is told.
int readExportSide(const QByteArray& file, const QByteArray& folder, const ReportCommandOptions& o, ReadSide& out)
{
    const QString shownFile = file == "-" ? QStringLiteral("standard input") : QStringLiteral("'%1'").arg(shown(file));
    QString error;
    const std::optional<ImportedScan> scan = ImportedScan::open(file, o.clusterSize, error);
    if (!scan) {
        PrintReportError(QStringLiteral("cannot import %1: %2").arg(shownFile, error));
        return 1;
    }
    const std::optional<uint32_t> at = scan->folderAt(folder);
    if (!at) {
        PrintReportError(QStringLiteral("%1 holds no folder '%2'").arg(shownFile, shown(o.importFolder)));
        return 1;
    }
    out.folder = scan->absolutePath(folder);
    out.below = out.folder.mid(scan->topPath().size());
    out.side = SideFromArchive(scan->archive(), *at, scan->clusterSize());
    if (!out.side.listed) {
        PrintReportError(QStringLiteral("cannot read '%1': %2 says it could not be read")
                             .arg(QFile::decodeName(out.folder), shownFile));
        return 1;
    }
    out.name = shownFile;
    out.clusterSize = scan->clusterSize();
    if (scan->clusterAssumed())
        PrintReportError(QStringLiteral("%1 does not say its cluster size: %2 bytes assumed (--cluster-size sets another)")
                             .arg(shownFile)
                             .arg(ImportedScan::defaultClusterSize));
    return 0;
}

// Scans the folder `path` now, noting the entries under which the walk could
// not count everything. Returns 0, or the exit code once the failure is told.
int scanLiveSide(const QByteArray& path, const ReportCommandOptions& o, ReadSide& out)
{
    const QString shownPath = shown(path);
    const ReportFolder opened(path);
    if (SayWhyNotOpen(opened, path, shownPath))
        return 1;
    out.folder = opened.realPath().isEmpty() ? (path.endsWith('/') ? path : path + '/') : opened.realPath();
    out.name = QStringLiteral("'%1'").arg(QFile::decodeName(out.folder));

    ScanRequest request;
    request.path = out.folder;
    request.folderFd = opened.fd();
    DriveGeometry& g = request.geometry;
    if (!GetDriveGeometry(opened.openedPath(), g.clusterSize, g.totalBytes, g.freeBytes))
        g = DriveGeometry{};
    if (o.clusterSize)
        g.clusterSize = static_cast<long double>(*o.clusterSize);
    request.walkThreads = o.threads;
    WalkedSide walked = WalkSide(request);
    if (walked.listError != 0) {
        PrintReportError(QStringLiteral("cannot read '%1': %2").arg(shownPath, SystemReason(walked.listError)));
        return 1;
    }
    out.clusterSize = ClusterBytes(g.clusterSize);
    out.side = std::move(walked.side);
    return 0;
}

QString clusterText(uint64_t bytes)
{
    return bytes == 0 ? QStringLiteral("unknown (sizes not rounded up)") : QStringLiteral("%1 bytes").arg(bytes);
}

// The new side: the export or the folder given after OLD, else the folder OLD holds.
int readNewSide(const ReportCommandOptions& o, const ReadSide& old, ReadSide& out)
{
    if (o.path.isEmpty()) {
        if (!old.folder.startsWith('/')) {
            PrintReportError(QStringLiteral("%1 does not say where its folder is: give the PATH to compare it with")
                                 .arg(old.name));
            return 1;
        }
        return scanLiveSide(old.folder, o, out);
    }
    struct stat st {};
    if (o.path != "-" && ::stat(o.path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        // The folder to compare lies below PATH as it lies below OLD's top
        // (--folder may name it by its full path in OLD).
        const QByteArray path = old.below.isEmpty() ? o.path
                                                    : (o.path.endsWith('/') ? o.path : o.path + '/') + old.below.chopped(1);
        return scanLiveSide(path, o, out);
    }
    // The same folder below the new export's top, whatever that top's path.
    return readExportSide(o.path, old.below, o, out);
}

} // namespace

QString CompareOptionsError(const ReportCommandOptions& o)
{
    if (o.compareFile.isEmpty())
        return {};
    if (!o.importFile.isEmpty())
        return QStringLiteral("--compare and --import are two reports: give one of them");
    if (o.chart != ChartKind::none)
        return QStringLiteral("--compare writes a CSV, not a chart: leave out --chart");
    if (!o.pdfFile.isEmpty())
        return QStringLiteral("--compare has no printed report: leave out --pdf");
    if (!o.exportFile.isEmpty())
        return QStringLiteral("--compare cannot be combined with --export");
    if (o.largest > 0 || o.types)
        return QStringLiteral("--compare writes a CSV of its own: leave out --%1").arg(o.types ? "types" : "largest");
    if (o.scan.filesFolder || o.scan.freeSpace || o.scan.versionInfo)
        return QStringLiteral("--compare lists each entry's allocated size only: leave out --%1")
            .arg(o.scan.filesFolder ? "files-folder" : o.scan.freeSpace ? "free-space" : "version-info");
    if (!(o.sort == SortState{}))
        return QStringLiteral("--compare is ordered by the change: leave out --sort and --ascending");
    return {};
}

int RunCompareReport(const ReportCommandOptions& o)
{
    // One side at a time: the old export's tree is let go before the new side
    // is read, so that only its entries of the folder are held meanwhile.
    ReadSide old;
    if (const int status = readExportSide(o.compareFile, o.importFolder, o, old); status != 0)
        return status;
    ReadSide now;
    if (const int status = readNewSide(o, old, now); status != 0)
        return status;
    if (old.clusterSize != now.clusterSize)
        PrintReportError(QStringLiteral("the two scans count in clusters of different sizes: %1 in %2, %3 in %4; "
                                        "each side's sizes follow its own")
                             .arg(clusterText(old.clusterSize), old.name, clusterText(now.clusterSize), now.name));

    const UnreadFolders oldUnread = old.side.unread;
    const UnreadFolders newUnread = now.side.unread;
    const ScanComparison comparison = CompareSides(std::move(old.side), std::move(now.side));
    const LocaleFormat format(QLocale::system());
    const DisplayUnit unit = o.megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes();
    const QByteArray csv = ComparisonCsv(comparison, unit, format);
    const bool toStandardOutput = o.outputFile.isEmpty() || o.outputFile == "-";
    const int error = toStandardOutput ? WriteAllBytes(STDOUT_FILENO, csv) : SaveBytesToFile(o.outputFile, csv);
    if (error != 0) {
        const QString target = toStandardOutput ? QStringLiteral("standard output") : QStringLiteral("'%1'").arg(shown(o.outputFile));
        PrintReportError(QStringLiteral("cannot write the report to %1: %2").arg(target, SystemReason(error)));
        return 1;
    }
    std::fprintf(stderr, "%s\n",
                 TerminalText(ComparisonSummary(comparison, now.folder, unit, format)).toLocal8Bit().constData());
    const bool oldLost = ReportUnreadFolders(old.folder, oldUnread);
    const bool newLost = ReportUnreadFolders(now.folder, newUnread);
    return oldLost || newLost ? 3 : 0;
}
