#include "app/cli/ScanCommand.h"

#include "app/cli/ExportCommand.h"
#include "app/cli/PictureWriters.h"
#include "app/cli/ReportFolder.h"
#include "app/cli/ReportOutputs.h"
#include "app/cli/TerminalText.h"
#include "app/cli/TreeCommands.h"
#include "format/LocaleFormat.h"
#include "navigation/ChartNodeText.h"
#include "navigation/DriveList.h"
#include "navigation/ScanProgressText.h"
#include "report/FolderReport.h"
#include "scan/walk/ExcludePatterns.h"
#include "version/Version.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// The status texts as one live line on a terminal, rewritten in place at most
// every 50 ms so that a folder of many entries does not flood the terminal.
class ProgressLine {
public:
    ProgressLine() : m_enabled(::isatty(STDERR_FILENO) == 1) { m_clock.start(); }
    bool enabled() const { return m_enabled; }

    void show(const QString& text)
    {
        if (!m_enabled || (m_shown && m_clock.elapsed() < 50))
            return;
        m_clock.restart();
        m_shown = true;
        int width = 80;
        struct winsize ws {};
        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 1)
            width = ws.ws_col;
        QString line = TerminalText(text);
        if (line.size() > width - 1)
            line = line.left(width - 4) + QStringLiteral("...");
        std::fprintf(stderr, "\r%s\x1b[K", line.toLocal8Bit().constData());
        std::fflush(stderr);
    }

    void clear()
    {
        if (m_enabled && m_shown)
            std::fputs("\r\x1b[K", stderr);
    }

private:
    bool m_enabled;
    bool m_shown = false;
    QElapsedTimer m_clock;
};

// What the options leave out, patterns and files of them in the order given;
// null with `error` set when a file of patterns cannot be read.
std::shared_ptr<const ExcludePatterns> excludesOf(const ReportCommandOptions& o, QString& error)
{
    auto excludes = std::make_shared<ExcludePatterns>();
    excludes->excludeCaches = o.excludeCaches;
    for (const ReportCommandOptions::ExcludeSource& source : o.excludes) {
        if (!source.fromFile) {
            excludes->add(std::string_view(source.value.constData(), static_cast<size_t>(source.value.size())));
            continue;
        }
        QFile file(QFile::decodeName(source.value));
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read the exclude file '%1': %2")
                        .arg(QString::fromLocal8Bit(source.value), file.errorString());
            return nullptr;
        }
        const QByteArray lines = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            error = QStringLiteral("cannot read the exclude file '%1': %2")
                        .arg(QString::fromLocal8Bit(source.value), file.errorString());
            return nullptr;
        }
        excludes->addLines(std::string_view(lines.constData(), static_cast<size_t>(lines.size())));
    }
    return excludes;
}

} // namespace

int RunScanReport(const ReportCommandOptions& o, const PictureWriters* pictures)
{
    const QString shownPath = QString::fromLocal8Bit(o.path);
    QString excludeError;
    const std::shared_ptr<const ExcludePatterns> excludes = excludesOf(o, excludeError);
    if (!excludes) {
        PrintReportError(excludeError);
        return 1;
    }
    const ReportFolder opened(o.path);
    if (opened.error() != 0) {
        struct stat st {};
        if (opened.error() == ENOTDIR && ::stat(o.path.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            PrintReportError(QStringLiteral("'%1' is not a folder").arg(shownPath));
        else
            PrintReportError(QStringLiteral("cannot open '%1': %2").arg(shownPath, SystemReason(opened.error())));
        return 1;
    }
    if (opened.deleted()) {
        PrintReportError(QStringLiteral("cannot read '%1': the folder was deleted").arg(shownPath));
        return 1;
    }
    // What the kernel opened is scanned, whatever the way there; its real path
    // is what the report shows, or, when it cannot be known, the name given.
    const QByteArray folder = opened.realPath().isEmpty()
                                  ? (o.path.endsWith('/') ? o.path : o.path + '/')
                                  : opened.realPath();
    if (opened.realPath().isEmpty())
        PrintReportError(QStringLiteral("the full path of '%1' cannot be known (it is longer than the system "
                                  "allows): reporting the folder it names now")
                       .arg(shownPath));

    if (o.chart == ChartKind::disk) {
        const QString error = pictures->diskChart(opened.openedPath(), o.megabytes, o.pngFile);
        if (!error.isEmpty())
            PrintReportError(error);
        return error.isEmpty() ? 0 : 1;
    }

    ScanRequest request;
    request.path = folder;
    request.folderFd = opened.fd();
    request.options = o.scan;
    request.isDriveRoot = IsFileSystemRoot(opened.fd());
    DriveGeometry& g = request.geometry;
    if (!GetDriveGeometry(opened.openedPath(), g.clusterSize, g.totalBytes, g.freeBytes))
        g = DriveGeometry{};
    if (o.clusterSize)
        g.clusterSize = static_cast<long double>(*o.clusterSize);
    if (o.scan.versionInfo)
        request.version = ProductVersionCallback();
    request.walkThreads = o.threads;
    if (!excludes->empty())
        request.excludes = excludes;
    if (AsksForKeptTree(o))
        return RunTreeCommand(o, std::move(request), folder, pictures);

    ProgressLine progress;
    if (progress.enabled())
        request.progress = [&progress, texts = ScanProgressText(request.path)](const ScanProgress& reached) {
            progress.show(texts(reached));
        };

    const LocaleFormat format(QLocale::system());
    const DisplayUnit unit = o.megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes();
    ScanResult result;
    if (o.exportFile.isEmpty()) {
        result = ScanFolder(request, unit, o.sort, format); // rows made as the walk goes
    } else {
        FolderListing listing;
        const int error = ScanAndExport(o.exportFile, request, listing);
        if (error != 0 && listing.listError == 0) {
            progress.clear();
            const QString target = o.exportFile == "-" ? QStringLiteral("standard output")
                                                       : QStringLiteral("'%1'").arg(QString::fromLocal8Bit(o.exportFile));
            PrintReportError(QStringLiteral("cannot write the export to %1: %2").arg(target, SystemReason(error)));
            return 1;
        }
        result = ReportFromListing(std::move(listing), request, unit, o.sort, format);
    }
    progress.clear();
    if (result.listError != 0) {
        PrintReportError(QStringLiteral("cannot read '%1': %2").arg(shownPath, SystemReason(result.listError)));
        return 1;
    }

    const QString nodeText = ChartNodeText(folder, request.isDriveRoot,
                                           request.isDriveRoot ? ListSystemDrives() : QVector<DriveEntry>{});
    return ReportExitStatus(WriteReportOutputs(o, result, folder, nodeText, g.clusterSize != 0, pictures), folder,
                            result.unread);
}

