/*
 * Produces the largest-files CSV, the file-types CSV and the treemap, from a live walk or from an
 * imported export. For the two CSVs, RunTreeCommand first tries a flat walk whose visitor keeps
 * only the largest files or the type sums. When that walk cannot give an answer, or for the
 * treemap, it walks again to build a KeptTree. RunImportedTreeCommand builds the KeptTree from the
 * export's archive and looks up the requested folder in it. Both end in writeTreeOutput or
 * writeCsv and then ReportExitStatus, so unread folders turn exit 0 into 3.
 */
#include "app/cli/TreeCommands.h"

#include "app/cli/PictureWriters.h"
#include "app/cli/ReportOutputs.h"
#include "exchange/ImportedScan.h"
#include "format/AttributeLetters.h"
#include "format/LocaleFormat.h"
#include "format/ModifiedText.h"
#include "format/NumberFormat.h"
#include "report/FileBytes.h"
#include "tree/FileTypes.h"
#include "tree/FileTypesWalk.h"
#include "tree/KeptTreeBuilder.h"
#include "tree/LargestFiles.h"
#include "tree/LargestFilesWalk.h"

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// One field of the CSV: in double quotes, a double quote inside doubled.
void appendField(std::string& out, std::string_view text)
{
    // A comma comes before a field unless the field starts the buffer or a line; this depends on
    // endLine leaving '\n' as the last character.
    if (!out.empty() && out.back() != '\n')
        out += ',';
    out += '"';
    // Bytes are copied as they are, and only double quotes are doubled: a"b becomes "a""b".
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    out += '"';
}

// The Actual Size and Allocated Size fields, as the report writes sizes.
void appendSizes(std::string& out, uint64_t actual, uint64_t allocated, const DisplayUnit& unit,
                 const LocaleFormat& format)
{
    // The two size fields are written in order, actual first and then allocated, matching the
    // header columns.
    for (const uint64_t bytes : {actual, allocated}) {
        std::string text;
        AppendSizeText(text, bytes, unit, format);
        appendField(out, text);
    }
}

void endLine(std::string& out)
{
    out += "\r\n";
}

QByteArray bytesOf(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The column order here has to match the order of the fields that appendLargeFile writes.
const char largestHeader[] = "\"Path\",\"Actual Size\",\"Allocated Size\",\"Modified\",\"Attributes\"\r\n";

// One line of --largest: the file's path, sizes, modified time (none: an
// empty field) and attribute letters (no mode: none).
void appendLargeFile(std::string& out, std::string_view path, uint64_t actual, uint64_t allocated,
                     const time_t* modifiedAt, const uint16_t* mode, bool hidden, const DisplayUnit& unit,
                     const LocaleFormat& format, ModifiedWriter& modified, std::string& text)
{
    appendField(out, path);
    appendSizes(out, actual, allocated, unit, format);
    // The caller passes one text buffer that is reused for every line; clearing it makes a missing
    // modified time give an empty field.
    text.clear();
    if (modifiedAt)
        modified.append(text, *modifiedAt);
    appendField(out, text);
    char letters[8];
    // No mode leaves end equal to letters, which gives an empty attribute field.
    const char* end = mode ? WriteAttributeLetters(letters, *mode, hidden) : letters;
    appendField(out, std::string_view(letters, static_cast<size_t>(end - letters)));
    endLine(out);
}

QSize treemapSize(const ReportCommandOptions& o)
{
    // The treemap uses 800x600 unless a chart size was given, instead of the option's default,
    // which is sized for the pie.
    return o.chartSizeGiven ? o.chartSize : QSize(800, 600);
}

// Writes `csv` where the options say; returns the exit code.
int writeCsv(const ReportCommandOptions& o, const QByteArray& csv)
{
    // Here only an empty output name means standard output.
    const int error = o.outputFile.isEmpty() ? WriteAllBytes(STDOUT_FILENO, csv) : SaveBytesToFile(o.outputFile, csv);
    if (error != 0) {
        const QString target = o.outputFile.isEmpty() ? QStringLiteral("standard output")
                                                      : QStringLiteral("'%1'").arg(QString::fromLocal8Bit(o.outputFile));
        PrintReportError(QStringLiteral("cannot write the report to %1: %2").arg(target, SystemReason(error)));
        return 1;
    }
    return 0;
}

// Writes the CSV, or the picture, of `folder` of the tree; returns the exit code.
int writeTreeOutput(const ReportCommandOptions& o, const KeptTree& tree, uint32_t folder, const PictureWriters* pictures)
{
    if (o.chart == ChartKind::treemap) {
        // The treemap callable is checked as well as the pointer, because a PictureWriters value
        // can exist without it.
        if (!pictures || !pictures->treemapChart) {
            PrintReportError(QStringLiteral("this program draws no pictures"));
            return 1;
        }
        const QString error = pictures->treemapChart(tree, folder, treemapSize(o), o.pngFile);
        if (!error.isEmpty()) {
            PrintReportError(error);
            return 1;
        }
        return 0;
    }
    const LocaleFormat format(QLocale::system());
    const DisplayUnit unit = o.megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes();
    // Any request that reaches this point and is not for --largest gets the types CSV.
    const QByteArray csv = o.largest > 0 ? LargestFilesCsv(tree, folder, o.largest, unit, format)
                                         : FileTypesCsv(tree, folder, unit, format);
    return writeCsv(o, csv);
}

} // namespace

bool AsksForKeptTree(const ReportCommandOptions& o)
{
    return o.largest > 0 || o.types || o.chart == ChartKind::treemap;
}

QString TreeOptionsError(const ReportCommandOptions& o)
{
    // The checks run in order: nothing tree-related gives no error, then --largest with --types,
    // then a table with any --chart, then --pdf and --export are refused; for example "--types
    // --chart pie" gives "--types writes a CSV, not a chart".
    const bool table = o.largest > 0 || o.types;
    if (!table && o.chart != ChartKind::treemap)
        return {};
    if (o.largest > 0 && o.types)
        return QStringLiteral("--largest and --types are two reports: give one of them");
    if (table && o.chart != ChartKind::none)
        return QStringLiteral("--%1 writes a CSV, not a chart: leave out --chart").arg(o.types ? "types" : "largest");
    const QString what = o.types ? QStringLiteral("--types") : o.largest > 0 ? QStringLiteral("--largest")
                                                                             : QStringLiteral("the treemap");
    if (!o.pdfFile.isEmpty())
        return QStringLiteral("%1 has no printed report: leave out --pdf").arg(what);
    if (!o.exportFile.isEmpty())
        return QStringLiteral("%1 cannot be combined with --export").arg(what);
    return {};
}

QByteArray LargestFilesCsv(const KeptTree& tree, uint32_t folder, int count, const DisplayUnit& unit,
                           const LocaleFormat& format)
{
    std::string out = largestHeader;
    ModifiedWriter modified(format);
    std::string text;
    // A negative count is clamped to 0 before the cast, so it cannot wrap into a huge size_t.
    for (const LargeFile& file : LargestFiles(tree, folder, static_cast<size_t>(std::max(count, 0)))) {
        const KeptEntry& e = tree.entry(file.entry);
        const time_t at = static_cast<time_t>(e.modified);
        appendLargeFile(out, std::string_view(file.path.constData(), static_cast<size_t>(file.path.size())), e.actual,
                        file.allocated, e.is(KeptEntry::hasModified) ? &at : nullptr,
                        e.is(KeptEntry::hasMode) ? &e.mode : nullptr, tree.name(file.entry).starts_with('.'), unit,
                        format, modified, text);
    }
    return bytesOf(out);
}

QByteArray LargestFilesCsv(const std::vector<WalkedLargeFile>& files, const DisplayUnit& unit,
                           const LocaleFormat& format)
{
    std::string out = largestHeader;
    ModifiedWriter modified(format);
    std::string text;
    for (const WalkedLargeFile& file : files) {
        const std::string_view path(file.path.constData(), static_cast<size_t>(file.path.size()));
        const time_t at = static_cast<time_t>(file.modified);
        // The hidden test looks at the last path component, or at the whole path when there is no
        // slash: "a/.b" tests ".b".
        const size_t slash = path.rfind('/');
        const bool hidden = path.substr(slash == std::string_view::npos ? 0 : slash + 1).starts_with('.');
        // Walked files always pass a time and a mode, so their Modified and Attributes fields are
        // never empty.
        appendLargeFile(out, path, file.actual, file.allocated, &at, &file.mode, hidden, unit, format, modified, text);
    }
    return bytesOf(out);
}

QByteArray FileTypesCsv(const KeptTree& tree, uint32_t folder, const DisplayUnit& unit, const LocaleFormat& format)
{
    return FileTypesCsv(SumFileTypes(tree, folder), unit, format);
}

QByteArray FileTypesCsv(const FileTypeTotals& totals, const DisplayUnit& unit, const LocaleFormat& format)
{
    // Categories start in enum order and are stable-sorted by allocated bytes, largest first, so
    // ties, such as several at zero, keep their enum order.
    std::array<int, FileCategoryCount> order{};
    for (int i = 0; i < FileCategoryCount; ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return totals.categories[size_t(a)].allocated > totals.categories[size_t(b)].allocated;
    });
    std::string out = "\"Type\",\"Files\",\"Actual Size\",\"Allocated Size\",\"Slice\"\r\n";
    std::string text;
    for (const int category : order) {
        const TypeSums& sums = totals.categories[size_t(category)];
        text.clear();
        AppendUtf8(text, FileCategoryName(static_cast<FileCategory>(category)));
        appendField(out, text);
        text.clear();
        AppendNumberText(text, static_cast<long double>(sums.files), 0, format);
        appendField(out, text);
        appendSizes(out, sums.actual, sums.allocated, unit, format);
        text.clear();
        // The slice is a share of all allocated bytes with one decimal, so 250 of 1000 gives
        // "25.0%"; a zero total gives 0 for every row instead of a division by zero.
        const long double slice = totals.all.allocated > 0 ? static_cast<long double>(sums.allocated) * 100
                / static_cast<long double>(totals.all.allocated) : 0;
        AppendNumberText(text, slice, 1, format);
        text += '%';
        appendField(out, text);
        endLine(out);
    }
    return bytesOf(out);
}

namespace {

// What a walk found that it could not read.
UnreadFolders unreadOf(FolderListing& listing)
{
    // The listing's own unread folders are combined with each entry's; afterwards the entries are
    // dropped, since callers use the listing only for this.
    UnreadFolders unread = listing.unread;
    for (const FolderEntry& entry : listing.entries)
        unread.add(entry.unread);
    listing.entries.clear();
    return unread;
}

} // namespace

int RunTreeCommand(const ReportCommandOptions& o, ScanRequest request, const QByteArray& folder,
                   const PictureWriters* pictures)
{
    if (o.largest > 0 || o.types) {
        // The largest files and the types need no tree: a walk that keeps
        // only them (and the paths of the largest), its memory as flat as
        // the plain report's.
        const uint64_t cluster = ClusterBytes(request.geometry.clusterSize);
        std::optional<LargestFilesWalk> largest;
        std::optional<FileTypesWalk> types;
        // The walk works on a copy, so `request` keeps no visitor for the KeptTree walk that may
        // follow.
        ScanRequest walk = request;
        if (o.types)
            walk.visitor = &types.emplace(cluster);
        else
            walk.visitor = &largest.emplace(static_cast<size_t>(o.largest), cluster);
        FolderListing listing = ListFolder(walk);
        if (listing.listError != 0) {
            PrintReportError(QStringLiteral("cannot read '%1': %2")
                                 .arg(QString::fromLocal8Bit(o.path), SystemReason(listing.listError)));
            return 1;
        }
        // A listing without a list error can still have failed to read the top folder; the
        // visitor's walkedTop tells.
        if (types ? !types->walkedTop() : !largest->walkedTop()) {
            PrintReportError(QStringLiteral("cannot read '%1'").arg(QString::fromLocal8Bit(o.path)));
            return 1;
        }
        const UnreadFolders unread = unreadOf(listing);
        const LocaleFormat format(QLocale::system());
        const DisplayUnit unit = o.megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes();
        // An empty totals() or files() result falls through to the KeptTree walk below, which
        // scans the whole folder again.
        if (types) {
            if (const std::optional<FileTypeTotals> totals = types->totals())
                return ReportExitStatus(writeCsv(o, FileTypesCsv(*totals, unit, format)), folder, unread);
        } else if (const std::optional<std::vector<WalkedLargeFile>> files = largest->files()) {
            return ReportExitStatus(writeCsv(o, LargestFilesCsv(*files, unit, format)), folder, unread);
        }
        // Names of one file in one sub-folder that the walk cannot choose
        // between: which counts is the one a single walk meets first, as the
        // kept tree knows.
    }
    // This point is reached for the treemap and for the fallback from the flat walk, and the whole
    // tree is kept in memory.
    KeptTreeBuilder builder(ClusterBytes(request.geometry.clusterSize));
    request.visitor = &builder;
    FolderListing listing = ListFolder(request);
    if (listing.listError != 0) {
        PrintReportError(QStringLiteral("cannot read '%1': %2")
                             .arg(QString::fromLocal8Bit(o.path), SystemReason(listing.listError)));
        return 1;
    }
    const KeptTree tree = builder.take();
    // An empty tree means the top folder itself yielded nothing, which is reported as unreadable.
    if (tree.empty()) {
        PrintReportError(QStringLiteral("cannot read '%1'").arg(QString::fromLocal8Bit(o.path)));
        return 1;
    }
    const UnreadFolders unread = unreadOf(listing);
    return ReportExitStatus(writeTreeOutput(o, tree, tree.root(), pictures), folder, unread);
}

int RunImportedTreeCommand(const ReportCommandOptions& o, const ImportedScan& scan, const QByteArray& folder,
                           const PictureWriters* pictures)
{
    const KeptTree tree = KeptTreeFromArchive(scan.archive(), scan.clusterSize());
    const QByteArray top = scan.topPath();
    // The export's top path is cut off the front of the folder before the lookup: with a top of
    // /srv and a folder of /srv/x/, the folder looked for is /x/.
    const std::optional<uint32_t> at = tree.findFolder(folder.startsWith(top) ? folder.mid(top.size()) : folder);
    if (!at) {
        PrintReportError(QStringLiteral("'%1' holds no folder '%2'")
                             .arg(QString::fromLocal8Bit(o.importFile), QString::fromLocal8Bit(o.importFolder)));
        return 1;
    }
    // Only the unread folders under the chosen folder count toward exit status 3, not every unread
    // folder in the export.
    return ReportExitStatus(writeTreeOutput(o, tree, *at, pictures), folder, tree.unreadUnder(*at));
}
