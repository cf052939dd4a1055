#include "app/cli/ReportCommand.h"

#include "analysis/LocaleFormat.h"
#include "analysis/Version.h"
#include "app/ProgramVersion.h"
#include "app/cli/ChartCommand.h"
#include "app/cli/ExportCommand.h"
#include "app/cli/ImportCommand.h"
#include "app/cli/PictureApplication.h"
#include "report/CsvWriter.h"
#include "report/FileBytes.h"
#include "report/ReportSort.h"
#include "report/gui/ReportPrinter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPageSize>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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
        QString line = text;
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

} // namespace

void PrintReportError(const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", programName, text.toLocal8Bit().constData());
}

QByteArray ReportFolderPath(const QByteArray& path, const QByteArray& currentDirectory)
{
    const QByteArray full = path.startsWith('/') ? path : currentDirectory + '/' + path;
    QList<QByteArray> parts;
    for (const QByteArray& part : full.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.push_back(part);
    }
    QByteArray clean = "/";
    for (const QByteArray& part : parts) {
        clean += part;
        clean += '/';
    }
    return clean;
}

bool IsFileSystemRoot(const QByteArray& path)
{
    struct stat self {}, parent {};
    if (::stat(path.constData(), &self) != 0)
        return false;
    const QByteArray up = (path.endsWith('/') ? path : path + '/') + "..";
    if (::stat(up.constData(), &parent) != 0)
        return false;
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

int RunReportCommand(int argc, const char* const* argv)
{
    const ParsedCommand parsed = ParseReportCommand(argc, argv);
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
    if (!o.importFile.isEmpty())
        return RunImportReport(o);

    char cwd[4096];
    const QByteArray currentDirectory = ::getcwd(cwd, sizeof cwd) ? QByteArray(cwd) : QByteArray("/");
    const QByteArray folder = ReportFolderPath(o.path, currentDirectory);
    const QString shownPath = QString::fromLocal8Bit(o.path);

    struct stat st {};
    const QByteArray statPath = folder.size() > 1 ? folder.chopped(1) : folder; // a file named with "/" is ENOTDIR
    if (::stat(statPath.constData(), &st) != 0) {
        printError(QStringLiteral("cannot open '%1': %2").arg(shownPath, systemReason(errno)));
        return 1;
    }
    if (!S_ISDIR(st.st_mode)) {
        printError(QStringLiteral("'%1' is not a folder").arg(shownPath));
        return 1;
    }

    if (o.chart == ChartKind::disk) {
        const QString error = WriteDiskChart(folder, o.megabytes, o.pngFile);
        if (!error.isEmpty())
            printError(error);
        return error.isEmpty() ? 0 : 1;
    }

    ScanRequest request;
    request.path = folder;
    request.options = o.scan;
    request.isDriveRoot = IsFileSystemRoot(folder);
    DriveGeometry& g = request.geometry;
    if (!GetDriveGeometry(folder, g.clusterSize, g.totalBytes, g.freeBytes))
        g = DriveGeometry{};
    if (o.clusterSize)
        g.clusterSize = static_cast<long double>(*o.clusterSize);
    if (o.scan.versionInfo)
        request.version = ProductVersionCallback();
    request.unit = o.megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes();
    request.sort = o.sort;
    request.walkThreads = o.threads;

    ProgressLine progress;
    if (progress.enabled())
        request.status = [&progress](const QString& text) { progress.show(text); };

    const LocaleFormat format(QLocale::system());
    ScanResult result;
    if (o.exportFile.isEmpty()) {
        result = ScanFolder(request, format);
    } else {
        const int error = ScanAndExport(o.exportFile, request, format, result);
        if (error != 0 && result.listError == 0) {
            progress.clear();
            const QString target = o.exportFile == "-" ? QStringLiteral("standard output")
                                                       : QStringLiteral("'%1'").arg(QString::fromLocal8Bit(o.exportFile));
            printError(QStringLiteral("cannot write the export to %1: %2").arg(target, systemReason(error)));
            return 1;
        }
    }
    progress.clear();
    if (result.listError != 0) {
        printError(QStringLiteral("cannot read '%1': %2").arg(shownPath, systemReason(result.listError)));
        return 1;
    }

    const QString nodeText = ChartNodeText(folder, request.isDriveRoot,
                                           request.isDriveRoot ? ListSystemDrives() : QVector<DriveEntry>{});
    return WriteReportOutputs(o, result, folder, nodeText, g.clusterSize != 0);
}

int WriteReportOutputs(const ReportCommandOptions& o, const ScanResult& result, const QByteArray& folder,
                       const QString& nodeText, bool clusterKnown)
{
    const LocaleFormat format(QLocale::system());
    if (o.chart != ChartKind::none) {
        const ChartSource source{result.rows, o.sort.column, nodeText, clusterKnown};
        const QString error = WriteReportChart(o.chart, source, o.chartSize, o.pngFile);
        if (!error.isEmpty()) {
            printError(error);
            return 1;
        }
        std::fprintf(stderr, "%s\n", result.summaryLine.toLocal8Bit().constData());
        return 0;
    }

    int error = 0;
    if (!o.outputFile.isEmpty()) {
        error = SaveReportCsv(o.outputFile, result.rows);
    } else if (o.pdfFile.isEmpty() && o.exportFile.isEmpty()) {
        error = WriteReportCsv(STDOUT_FILENO, result.rows);
    }
    if (error != 0) {
        const QString target = o.outputFile.isEmpty() ? QStringLiteral("standard output")
                                                      : QStringLiteral("'%1'").arg(QString::fromLocal8Bit(o.outputFile));
        printError(QStringLiteral("cannot write the report to %1: %2").arg(target, systemReason(error)));
        return 1;
    }
    if (!o.pdfFile.isEmpty()) {
        const QPageSize pageSize(o.letterPages ? QPageSize::Letter : QPageSize::A4);
        const PictureApplication app;
        const QByteArray pdf = PrintedReportPdf(result.rows, QFile::decodeName(folder), pageSize, format);
        error = pdf.isEmpty() ? EIO : SaveBytesToFile(o.pdfFile, pdf);
        if (error != 0) {
            printError(QStringLiteral("cannot write the PDF to '%1': %2")
                           .arg(QString::fromLocal8Bit(o.pdfFile), systemReason(error)));
            return 1;
        }
    }
    std::fprintf(stderr, "%s\n", result.summaryLine.toLocal8Bit().constData());
    return 0;
}
