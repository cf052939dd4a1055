#pragma once

#include "app/cli/ReportFolder.h"
#include "report/FolderReport.h"
#include "report/SortState.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

struct PictureWriters;

// The chart that `--chart` asks for instead of the CSV report.
enum class ChartKind { none, bar, pie, disk, treemap };

// What `trovalix-report` was asked to do.
struct ReportCommandOptions {
    QByteArray path;                      // as given, bytes
    ScanOptions scan;
    bool megabytes = false;
    SortState sort;                       // allocated size, descending unless asked otherwise
    std::optional<uint64_t> clusterSize;  // overrides the file system's
    int threads = 0;                      // walking threads; 0: one per core (one on a rotating disk)
    QByteArray outputFile;                // empty: standard output
    ChartKind chart = ChartKind::none;
    QSize chartSize{367, 326};            // the chart box's width, the pie's visible height
    bool chartSizeGiven = false;
    QByteArray pngFile;                   // where the chart goes
    QByteArray pdfFile;                   // non-empty: the printed report goes there as PDF
    bool letterPages = false;             // Letter sheets instead of A4 for the PDF
    QByteArray importFile;                // non-empty: report a folder of this export instead of PATH
    QByteArray importFolder;              // the folder of the export, relative to its top
    bool importFolderGiven = false;
    QByteArray exportFile;                // non-empty: also write the whole tree under PATH there
    int largest = 0;                      // > 0: the CSV of that many largest files instead of the report
    bool types = false;                   // the CSV of the file types instead of the report
    bool pageSizeGiven = false;
    bool help = false;
    bool version = false;
};

struct ParsedCommand {
    ReportCommandOptions options;
    QString error; // non-empty: a usage error (exit 2)
};

ParsedCommand ParseReportCommand(int argc, const char* const* argv);
QString ReportCommandUsage();

// Writes what `o` asks for of a finished report of `folder` (its path as the
// report shows it, ending in "/"): the chart, or the CSV and the PDF, then the summary line.
// `nodeText` is what the tree shows for the folder. The chart and the PDF are
// drawn by `pictures`. Returns the exit code.
bool ReportUnreadFolders(const QByteArray& folder, const UnreadFolders& unread);
int WriteReportOutputs(const ReportCommandOptions& o, const ScanResult& result, const QByteArray& folder,
                       const QString& nodeText, bool clusterKnown, const PictureWriters* pictures);

// Prints "trovalix-report: TEXT" to standard error.
void PrintReportError(const QString& text);

// Runs the command; returns the exit code (0 done, 1 the folder or the output
// failed, 2 bad usage). Writes the report to stdout or the output file (with
// --pdf: only to the output file, if one is given), the printed report to the
// PDF file, and the summary line to standard error. Without `pictures`, a
// command line that asks for a chart or a PDF runs the picture program in its
// place (RunPictureProgram), before anything is scanned.
int RunReportCommand(int argc, const char* const* argv, const PictureWriters* pictures);

// RunReportCommand as a program's main: running out of memory or any other
// exception ends the command with a message and exit status 1.
int ReportCommandMain(int argc, const char* const* argv, const PictureWriters* pictures);
