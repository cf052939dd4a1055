#pragma once

#include "app/cli/ReportOptions.h"
#include "scan/FolderScan.h"

#include <QByteArray>
#include <QString>

#include <vector>

class ImportedScan;
struct DisplayUnit;
struct LocaleFormat;
class KeptTree;
struct PictureWriters;
struct WalkedLargeFile;
struct FileTypeTotals;

// The outputs of trovalix-report that need the whole tree kept, not only the
// sums a plain scan walks with: --largest, --types and --chart treemap.
bool AsksForKeptTree(const ReportCommandOptions& o);

// What is wrong with how the options of these outputs are combined; empty when nothing.
QString TreeOptionsError(const ReportCommandOptions& o);

// Walks the folder of `request` keeping its whole tree, then writes what `o`
// asks for; for --largest and --types the walk keeps only the largest files
// or the sums, unless names of one file in one sub-folder leave it open which
// counts (then the tree tells). `folder` is the folder's path as the report
// shows it. Returns the exit code, 3 when some folders could not be read.
int RunTreeCommand(const ReportCommandOptions& o, ScanRequest request, const QByteArray& folder,
                   const PictureWriters* pictures);

// The same for the folder `folder` (absolute, as the export's top names it) of an opened export.
int RunImportedTreeCommand(const ReportCommandOptions& o, const ImportedScan& scan, const QByteArray& folder,
                           const PictureWriters* pictures);

// The CSV texts, for a unit and a locale: the header lines and whole files.
QByteArray LargestFilesCsv(const KeptTree& tree, uint32_t folder, int count, const DisplayUnit& unit,
                           const LocaleFormat& format);
// The same from the files a walk kept (LargestFilesWalk), in their order.
QByteArray LargestFilesCsv(const std::vector<WalkedLargeFile>& files, const DisplayUnit& unit,
                           const LocaleFormat& format);
QByteArray FileTypesCsv(const KeptTree& tree, uint32_t folder, const DisplayUnit& unit, const LocaleFormat& format);
// The same from sums worked out already (SumFileTypes, FileTypesWalk).
QByteArray FileTypesCsv(const FileTypeTotals& totals, const DisplayUnit& unit, const LocaleFormat& format);
