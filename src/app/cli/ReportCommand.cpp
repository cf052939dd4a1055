#include "app/cli/ReportCommand.h"

#include "format/LocaleFormat.h"
#include "app/cli/TerminalText.h"
#include "version/Version.h"
#include "app/ProgramVersion.h"
#include "app/cli/ExportCommand.h"
#include "app/cli/ImportCommand.h"
#include "app/cli/PictureProgram.h"
#include "app/cli/PictureWriters.h"
#include "app/cli/ReportFolder.h"
#include "app/cli/TreeCommands.h"
#include "navigation/ChartNodeText.h"
#include "report/CsvWriter.h"
#include "report/FileBytes.h"
#include "report/ReportSort.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace {

const char* const programName = "trovalix-report";

void printError(const QString& text)
{
    PrintReportError(text);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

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

// Two outputs that name one file would leave only the second, or a mix of
// both: a usage error, found by what the names lead to, not by their text.
QString outputsClash(const ReportCommandOptions& o)
{
    QList<QByteArray> files;
    for (const QByteArray& name : {o.outputFile, o.pdfFile, o.pngFile, o.exportFile == "-" ? QByteArray() : o.exportFile})
        if (!name.isEmpty())
            files << name;
    for (qsizetype i = 0; i < files.size(); ++i)
        for (qsizetype j = i + 1; j < files.size(); ++j)
            if (NamesSameFile(files[i], files[j]))
                return QStringLiteral("'%1' and '%2' name the same file: give each output a file of its own")
                    .arg(QString::fromLocal8Bit(files[i]), QString::fromLocal8Bit(files[j]));
    return {};
}

void printSummary(const QString& text)
{
    std::fprintf(stderr, "%s\n", TerminalText(text).toLocal8Bit().constData());
}

} // namespace

// Messages name files and folders: their control characters are shown, not
// sent to the terminal.
void PrintReportError(const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", programName, TerminalText(text).toLocal8Bit().constData());
}

int ReportCommandMain(int argc, const char* const* argv, const PictureWriters* pictures)
{
    // Out of memory anywhere in a scan (walk threads hand theirs on to this
    // thread) ends the command with a message instead of an abort.
    try {
        return RunReportCommand(argc, argv, pictures);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", programName);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", programName, e.what());
    }
    return 1;
}

int RunReportCommand(int argc, const char* const* argv, const PictureWriters* pictures)
{
    ParsedCommand parsed = ParseReportCommand(argc, argv);
    if (parsed.error.isEmpty() && !parsed.options.help && !parsed.options.version)
        parsed.error = outputsClash(parsed.options);
    if (!parsed.error.isEmpty()) {
        printError(parsed.error);
        std::fputs(ReportCommandUsage().toLocal8Bit().constData(), stderr);
        return 2;
    }
    const ReportCommandOptions& o = parsed.options;
    if (o.help) {
        std::fputs(ReportCommandUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("%s %s\n", programName, ProgramVersion());
        return 0;
    }
    if (!pictures && AsksForPictures(o))
        return RunPictureProgram(argv);
    if (!o.importFile.isEmpty())
        return RunImportReport(o, pictures);

    const QString shownPath = QString::fromLocal8Bit(o.path);
    const ReportFolder opened(o.path);
    if (opened.error() != 0) {
        struct stat st {};
        if (opened.error() == ENOTDIR && ::stat(o.path.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            printError(QStringLiteral("'%1' is not a folder").arg(shownPath));
        else
            printError(QStringLiteral("cannot open '%1': %2").arg(shownPath, systemReason(opened.error())));
        return 1;
    }
    if (opened.deleted()) {
        printError(QStringLiteral("cannot read '%1': the folder was deleted").arg(shownPath));
        return 1;
    }
    // What the kernel opened is scanned, whatever the way there; its real path
    // is what the report shows, or, when it cannot be known, the name given.
    const QByteArray folder = opened.realPath().isEmpty()
                                  ? (o.path.endsWith('/') ? o.path : o.path + '/')
                                  : opened.realPath();
    if (opened.realPath().isEmpty())
        printError(QStringLiteral("the full path of '%1' cannot be known (it is longer than the system "
                                  "allows): reporting the folder it names now")
                       .arg(shownPath));

    if (o.chart == ChartKind::disk) {
        const QString error = pictures->diskChart(opened.openedPath(), o.megabytes, o.pngFile);
        if (!error.isEmpty())
            printError(error);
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
    if (AsksForKeptTree(o))
        return RunTreeCommand(o, std::move(request), folder, pictures);

    ProgressLine progress;
    if (progress.enabled())
        request.status = [&progress](const QString& text) { progress.show(text); };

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
            printError(QStringLiteral("cannot write the export to %1: %2").arg(target, systemReason(error)));
            return 1;
        }
        result = ReportFromListing(std::move(listing), request, unit, o.sort, format);
    }
    progress.clear();
    if (result.listError != 0) {
        printError(QStringLiteral("cannot read '%1': %2").arg(shownPath, systemReason(result.listError)));
        return 1;
    }

    const QString nodeText = ChartNodeText(folder, request.isDriveRoot,
                                           request.isDriveRoot ? ListSystemDrives() : QVector<DriveEntry>{});
    const int status = WriteReportOutputs(o, result, folder, nodeText, g.clusterSize != 0, pictures);
    return status == 0 && ReportUnreadFolders(folder, result.unread) ? 3 : status;
}

// Names the folders the scan could not read, at most keptPaths of them, then how
// many more there were. True when there was any.
bool ReportUnreadFolders(const QByteArray& folder, const UnreadFolders& unread)
{
    for (const UnreadFolder& item : unread.first) {
        const QByteArray path = item.path.isEmpty() ? folder : folder + item.path;
        // An imported export says only that a folder could not be read, not why.
        const QString reason = item.error != 0 ? systemReason(item.error) : QStringLiteral("unread when it was exported");
        PrintReportError(QStringLiteral("cannot read '%1': %2").arg(QFile::decodeName(path), reason));
    }
    if (unread.count > unread.first.size())
        PrintReportError(QStringLiteral("%1 more folders could not be read").arg(unread.count - unread.first.size()));
    return !unread.empty();
}

int WriteReportOutputs(const ReportCommandOptions& o, const ScanResult& result, const QByteArray& folder,
                       const QString& nodeText, bool clusterKnown, const PictureWriters* pictures)
{
    if (!pictures && AsksForPictures(o)) { // RunReportCommand hands such commands on before the scan
        printError(QStringLiteral("this program draws no pictures: %1 does").arg(QLatin1String(PictureProgramName)));
        return 1;
    }
    const LocaleFormat format(QLocale::system());
    if (o.chart != ChartKind::none) {
        const ChartSource source{result.rows, o.sort.column, nodeText, clusterKnown, result.unit, &format};
        const QString error = pictures->reportChart(o.chart, source, o.chartSize, o.pngFile);
        if (!error.isEmpty()) {
            printError(error);
            return 1;
        }
        printSummary(result.summaryLine);
        return 0;
    }

    int error = 0;
    if (!o.outputFile.isEmpty()) {
        error = SaveReportCsv(o.outputFile, result.rows, result.unit, format);
    } else if (o.pdfFile.isEmpty() && o.exportFile.isEmpty()) {
        error = WriteReportCsv(STDOUT_FILENO, result.rows, result.unit, format);
    }
    if (error != 0) {
        const QString target = o.outputFile.isEmpty() ? QStringLiteral("standard output")
                                                      : QStringLiteral("'%1'").arg(QString::fromLocal8Bit(o.outputFile));
        printError(QStringLiteral("cannot write the report to %1: %2").arg(target, systemReason(error)));
        return 1;
    }
    if (!o.pdfFile.isEmpty()) {
        error = pictures->reportPdf(o.pdfFile, result, folder, o.letterPages, format);
        if (error != 0) {
            printError(QStringLiteral("cannot write the PDF to '%1': %2")
                           .arg(QString::fromLocal8Bit(o.pdfFile), systemReason(error)));
            return 1;
        }
    }
    printSummary(result.summaryLine);
    return 0;
}
