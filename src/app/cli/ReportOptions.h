#pragma once

#include "report/SortState.h"
#include "scan/FolderScan.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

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
    QByteArray outputFile;                // empty or "-": standard output
    ChartKind chart = ChartKind::none;
    QSize chartSize{367, 326};            // the chart box's width, the pie's visible height
    bool chartSizeGiven = false;
    QByteArray pngFile;                   // where the chart goes
    QByteArray pdfFile;                   // non-empty: the printed report goes there as PDF
    bool letterPages = false;             // Letter sheets instead of A4 for the PDF
    QByteArray importFile;                // non-empty: report a folder of this export instead of PATH
    QByteArray importFolder;              // the folder of the export, relative to its top (also of --compare)
    bool importFolderGiven = false;
    QByteArray compareFile;               // non-empty: compare this export with PATH (a folder or an export; may be empty)
    QByteArray exportFile;                // non-empty: also write the whole tree under PATH there ("-": standard output)
    int largest = 0;                      // > 0: the CSV of that many largest files instead of the report
    bool types = false;                   // the CSV of the file types instead of the report
    // What the scan leaves out, in the order given: a pattern (--exclude), or
    // (fromFile) a file of them (--exclude-from); the last match decides.
    struct ExcludeSource {
        bool fromFile = false;
        QByteArray value;
    };
    std::vector<ExcludeSource> excludes;
    bool excludeCaches = false;           // leave out folders holding a valid CACHEDIR.TAG
    bool pageSizeGiven = false;
    bool help = false;
    bool version = false;
};

struct ParsedCommand {
    ReportCommandOptions options;
    QString error; // non-empty: a usage error (exit 2)
};

// Reads the command line (argv[0] is the program). Options may come before and
// after PATH; "--" ends them; "-abc" is "-a -b -c", and a short option that
// takes a value takes the rest of its argument ("-ofile", "-o=file") or the next.
ParsedCommand ParseReportCommand(int argc, const char* const* argv);
QString ReportCommandUsage();
