#include "app/cli/ReportCommand.h"

#include "analysis/LocaleFormat.h"
#include "analysis/Version.h"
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

std::optional<int> sortColumnFromText(const QByteArray& text)
{
    static const char* const names[] = {"name",    "actual",   "allocated",  "efficiency",
                                        "slice",   "version",  "modified",   "attributes"};
    for (int i = 0; i < 8; ++i)
        if (text == names[i] || text == QByteArray::number(i))
            return i;
    return std::nullopt;
}

std::optional<ChartKind> chartKindFromText(const QByteArray& text)
{
    if (text == "bar")
        return ChartKind::bar;
    if (text == "pie")
        return ChartKind::pie;
    if (text == "disk")
        return ChartKind::disk;
    return std::nullopt;
}

// "WxH", each side 1 to 10000 pixels.
std::optional<QSize> chartSizeFromText(const QByteArray& text)
{
    const QList<QByteArray> sides = text.toLower().split('x');
    if (sides.size() != 2)
        return std::nullopt;
    bool widthOk = false, heightOk = false;
    const int width = sides[0].toInt(&widthOk);
    const int height = sides[1].toInt(&heightOk);
    if (!widthOk || !heightOk || width < 1 || height < 1 || width > 10000 || height > 10000)
        return std::nullopt;
    return QSize(width, height);
}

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

QString ReportCommandUsage()
{
    return QStringLiteral(
        "Usage: trovalix-report [OPTIONS] PATH\n"
        "       trovalix-report [OPTIONS] --import FILE [--folder SUBPATH]\n"
        "Scans the folder PATH and writes its report as CSV: one line per entry with its\n"
        "actual size, allocated size, efficiency, slice, version, modification time and\n"
        "attributes. The summary line goes to standard error.\n"
        "\n"
        "Options:\n"
        "  --files-folder          sum the folder's own files into one \"(Files)\" row\n"
        "  --free-space            add a \"(Free Space)\" row when PATH is a file system's root\n"
        "  --version-info          fill the Version column of files with the product\n"
        "                          version of Windows programs and libraries\n"
        "  --megabytes             sizes in MB instead of KB\n"
        "  --sort COLUMN           name, actual, allocated, efficiency, slice, version,\n"
        "                          modified, attributes, or 0-7 (default: allocated)\n"
        "  --ascending             sort in ascending order\n"
        "  --descending            sort in descending order (the default)\n"
        "  --cluster-size BYTES    allocation unit to assume instead of the file system's\n"
        "  --threads N             threads that walk the sub-folders (default: one per\n"
        "                          core, one on a rotating disk)\n"
        "  -o, --output FILE       write the report to FILE instead of standard output\n"
        "  --chart bar|pie|disk    write a chart as a PNG picture instead of the report:\n"
        "                          the Chart page's bar or pie chart of the report, or\n"
        "                          the disk summary chart of PATH's file system\n"
        "  --png FILE              the PNG file the chart is written to (needed by --chart)\n"
        "  --size WxH              the chart's width and, for the pie, its height in\n"
        "                          pixels (default 367x326); the bar chart is as tall as\n"
        "                          its bars make it\n"
        "  --pdf FILE              write the printed report to FILE as PDF (the CSV is\n"
        "                          then written only with --output)\n"
        "  --page-size SIZE        the PDF's sheets: A4 (the default) or Letter\n"
        "  --import FILE           report a folder of a scan export (JSON, plain or .gz;\n"
        "                          - reads standard input) instead of scanning PATH\n"
        "  --folder SUBPATH        the folder of the export to report (default: its top)\n"
        "  --export FILE           also write the whole tree under PATH to FILE as a scan\n"
        "                          export (- for standard output; the CSV is then\n"
        "                          written only with --output)\n"
        "  -h, --help              show this help\n"
        "  --version               show the program's version\n"
        "\n"
        "Numbers and dates follow the user's locale (LANG, LC_ALL).\n");
}

ParsedCommand ParseReportCommand(int argc, const char* const* argv)
{
    ParsedCommand parsed;
    ReportCommandOptions& o = parsed.options;
    QList<QByteArray> positional;
    bool optionsEnded = false;
    bool pageSizeGiven = false;

    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (optionsEnded || arg.isEmpty() || arg == "-" || !arg.startsWith('-')) {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        QByteArray name = arg;
        std::optional<QByteArray> inlineValue;
        if (arg.startsWith("--")) {
            const qsizetype eq = arg.indexOf('=');
            if (eq > 0) {
                name = arg.left(eq);
                inlineValue = arg.mid(eq + 1);
            }
        }
        auto value = [&](QByteArray& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= argc) {
                parsed.error = QStringLiteral("option '%1' needs a value").arg(QString::fromLocal8Bit(name));
                return false;
            }
            out = QByteArray(argv[++i]);
            return true;
        };
        auto flag = [&](bool& out) -> bool {
            if (inlineValue) {
                parsed.error = QStringLiteral("option '%1' takes no value").arg(QString::fromLocal8Bit(name));
                return false;
            }
            out = true;
            return true;
        };

        bool ok = true;
        QByteArray text;
        if (name == "--files-folder") {
            ok = flag(o.scan.filesFolder);
        } else if (name == "--free-space") {
            ok = flag(o.scan.freeSpace);
        } else if (name == "--version-info") {
            ok = flag(o.scan.versionInfo);
        } else if (name == "--megabytes") {
            ok = flag(o.megabytes);
        } else if (name == "--ascending" || name == "--descending") {
            bool dummy = false;
            ok = flag(dummy);
            o.sort.ascending = name == "--ascending";
        } else if (name == "--sort") {
            ok = value(text);
            if (ok) {
                const std::optional<int> column = sortColumnFromText(text.toLower());
                if (!column) {
                    parsed.error = QStringLiteral("unknown sort column '%1'").arg(QString::fromLocal8Bit(text));
                    ok = false;
                } else {
                    o.sort.column = *column;
                }
            }
        } else if (name == "--cluster-size") {
            ok = value(text);
            if (ok) {
                bool numberOk = false;
                const qulonglong bytes = text.toULongLong(&numberOk);
                if (!numberOk || bytes == 0) {
                    parsed.error = QStringLiteral("bad cluster size '%1': a positive number of bytes is needed")
                                       .arg(QString::fromLocal8Bit(text));
                    ok = false;
                } else {
                    o.clusterSize = bytes;
                }
            }
        } else if (name == "--threads") {
            ok = value(text);
            if (ok) {
                bool numberOk = false;
                const int threads = text.toInt(&numberOk);
                if (!numberOk || threads < 1 || threads > 1024) {
                    parsed.error = QStringLiteral("bad thread count '%1': a number from 1 to 1024 is needed")
                                       .arg(QString::fromLocal8Bit(text));
                    ok = false;
                } else {
                    o.threads = threads;
                }
            }
        } else if (name == "--output" || name == "-o") {
            ok = value(o.outputFile);
            if (ok && o.outputFile.isEmpty()) {
                parsed.error = QStringLiteral("the output file name is empty");
                ok = false;
            }
        } else if (name == "--chart") {
            ok = value(text);
            if (ok) {
                const std::optional<ChartKind> kind = chartKindFromText(text.toLower());
                if (!kind) {
                    parsed.error = QStringLiteral("unknown chart '%1': bar, pie or disk").arg(QString::fromLocal8Bit(text));
                    ok = false;
                } else {
                    o.chart = *kind;
                }
            }
        } else if (name == "--size") {
            ok = value(text);
            if (ok) {
                const std::optional<QSize> size = chartSizeFromText(text);
                if (!size) {
                    parsed.error = QStringLiteral("bad chart size '%1': WIDTHxHEIGHT in pixels, each 1 to 10000")
                                       .arg(QString::fromLocal8Bit(text));
                    ok = false;
                } else {
                    o.chartSize = *size;
                    o.chartSizeGiven = true;
                }
            }
        } else if (name == "--png") {
            ok = value(o.pngFile);
            if (ok && o.pngFile.isEmpty()) {
                parsed.error = QStringLiteral("the PNG file name is empty");
                ok = false;
            }
        } else if (name == "--pdf") {
            ok = value(o.pdfFile);
            if (ok && o.pdfFile.isEmpty()) {
                parsed.error = QStringLiteral("the PDF file name is empty");
                ok = false;
            }
        } else if (name == "--page-size") {
            ok = value(text);
            if (ok) {
                const QByteArray size = text.toLower();
                if (size == "a4" || size == "letter") {
                    o.letterPages = size == "letter";
                    pageSizeGiven = true;
                } else {
                    parsed.error = QStringLiteral("unknown page size '%1': A4 or Letter").arg(QString::fromLocal8Bit(text));
                    ok = false;
                }
            }
        } else if (name == "--import") {
            ok = value(o.importFile);
            if (ok && o.importFile.isEmpty()) {
                parsed.error = QStringLiteral("the export file name is empty");
                ok = false;
            }
        } else if (name == "--export") {
            ok = value(o.exportFile);
            if (ok && o.exportFile.isEmpty()) {
                parsed.error = QStringLiteral("the export file name is empty");
                ok = false;
            }
        } else if (name == "--folder") {
            ok = value(o.importFolder);
            o.importFolderGiven = true;
        } else if (name == "--help" || name == "-h") {
            ok = flag(o.help);
        } else if (name == "--version") {
            ok = flag(o.version);
        } else {
            parsed.error = QStringLiteral("unknown option '%1'").arg(QString::fromLocal8Bit(name));
            ok = false;
        }
        if (!ok)
            return parsed;
    }

    if (o.help || o.version)
        return parsed;
    if (o.chart == ChartKind::none && (!o.pngFile.isEmpty() || o.chartSizeGiven)) {
        parsed.error = QStringLiteral("--png and --size need --chart");
        return parsed;
    }
    if (o.chart != ChartKind::none) {
        if (o.pngFile.isEmpty())
            parsed.error = QStringLiteral("--chart needs --png FILE");
        else if (!o.outputFile.isEmpty())
            parsed.error = QStringLiteral("--chart writes a picture, not the report: leave out --output");
        else if (!o.pdfFile.isEmpty())
            parsed.error = QStringLiteral("--chart writes a picture, not the printed report: leave out --pdf");
        else if (o.chart == ChartKind::disk && o.chartSizeGiven)
            parsed.error = QStringLiteral("the disk chart is always 150x150: leave out --size");
        if (!parsed.error.isEmpty())
            return parsed;
    }
    if (pageSizeGiven && o.pdfFile.isEmpty()) {
        parsed.error = QStringLiteral("--page-size is for the PDF: give --pdf FILE too");
        return parsed;
    }
    if (o.importFolderGiven && o.importFile.isEmpty()) {
        parsed.error = QStringLiteral("--folder is for an export: give --import FILE too");
        return parsed;
    }
    if (!o.importFile.isEmpty()) {
        if (!o.exportFile.isEmpty())
            parsed.error = QStringLiteral("--export writes a scan of PATH: it cannot be combined with --import");
        else if (!positional.isEmpty())
            parsed.error = QStringLiteral("--import reports a folder of the export: leave out PATH");
        else if (o.chart == ChartKind::disk)
            parsed.error = QStringLiteral("an export holds no file system: the disk chart needs a PATH");
        return parsed;
    }
    if (positional.isEmpty()) {
        parsed.error = QStringLiteral("no PATH given");
    } else if (positional.size() > 1) {
        parsed.error = QStringLiteral("only one PATH can be given");
    } else if (positional.front().isEmpty()) {
        parsed.error = QStringLiteral("the PATH is empty");
    } else {
        o.path = positional.front();
    }
    return parsed;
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
        std::printf("%s %s\n", programName, ReportProgramVersion);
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
