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
#include "scan/walk/ScanCounters.h"
#include "version/Version.h"

#include <QElapsedTimer>
#include <QFile>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// The status texts as one live line on a terminal, rewritten in place at most
// every 50 ms so that a folder of many entries does not flood the terminal,
// each followed by what the walk has counted by then (its counters()). A
// thread of the line's own rewrites it every 250 ms as well, so the figures
// go on while the walk is deep in one sub-folder. Nothing at all when
// standard error is no terminal.
class ProgressLine {
public:
    ProgressLine() : m_enabled(::isatty(STDERR_FILENO) == 1)
    {
        m_clock.start();
        m_started.start();
    }
    ~ProgressLine() { stopTicking(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool enabled() const { return m_enabled; }
    // What the walk adds to; null when nothing is shown.
    ScanCounters* counters() { return m_enabled ? &m_counters : nullptr; }

    // Starts reading the counters; without a thread to be had, the figures
    // change only with the texts.
    void startTicking()
    {
        if (!m_enabled || m_ticker.joinable())
            return;
        try {
            m_ticker = std::thread([this] { tick(); });
        } catch (const std::exception&) {
        }
    }

    void show(const QString& text)
    {
        if (!m_enabled)
            return;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_reached = text;
        if (m_shown && m_clock.elapsed() < 50)
            return;
        draw();
    }

    void clear()
    {
        stopTicking();
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_enabled && m_shown)
            std::fputs("\r\x1b[K", stderr);
        m_shown = false;
    }

private:
    // Every 250 ms until stopped: the line again, with fresh figures.
    void tick()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stopping) {
            m_wake.wait_for(lock, std::chrono::milliseconds(250));
            if (m_stopping)
                break;
            try {
                if (!m_reached.isEmpty())
                    draw();
            } catch (...) {
                // Out of memory for a text: the line stays as it was.
            }
        }
    }

    void stopTicking()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_ticker.joinable())
            m_ticker.join();
    }

    // The text reached and the figures, within the terminal's width: a text
    // too long is cut before the figures, which stay whole while they fit.
    // Called with m_mutex held.
    void draw()
    {
        m_clock.restart();
        m_shown = true;
        int width = 80;
        struct winsize ws {};
        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 1)
            width = ws.ws_col;
        const QString ellipsis = QStringLiteral("...");
        const QString tail = scanningSeparator.toString() + ScanCountsText(m_counters.read(), m_started.elapsed(), m_format);
        QString lead = TerminalText(m_reached);
        QString line;
        if (lead.size() + tail.size() <= width - 1)
            line = lead + tail;
        else if (tail.size() + ellipsis.size() + 1 <= width - 1)
            line = lead.left(width - 1 - tail.size() - ellipsis.size()) + ellipsis + tail;
        else
            line = (lead + tail).left(width - 4) + ellipsis;
        std::fprintf(stderr, "\r%s\x1b[K", line.toLocal8Bit().constData());
        std::fflush(stderr);
    }

    const bool m_enabled;
    bool m_shown = false;
    QElapsedTimer m_clock;   // since the line was last drawn
    QElapsedTimer m_started; // since the scan started
    const LocaleFormat m_format{QLocale::system()};
    ScanCounters m_counters;
    std::mutex m_mutex; // guards everything below, and the terminal's line
    std::condition_variable m_wake;
    bool m_stopping = false;
    QString m_reached; // the latest status text
    std::thread m_ticker;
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
    if (SayWhyNotOpen(opened, o.path, shownPath))
        return 1;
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
    if (progress.enabled()) {
        request.progress = [&progress, texts = ScanProgressText(request.path)](const ScanProgress& reached) {
            progress.show(texts(reached));
        };
        request.counters = progress.counters();
        progress.startTicking();
    }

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

