#include "report/FolderReport.h"
#include "analysis/Descriptor.h"

#include "analysis/LocaleFormat.h"
#include "report/ReportSort.h"
#include "report/RowText.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

ReportRow summaryRow(RowKind kind, const QString& name, long double actual, long double allocated)
{
    ReportRow row;
    row.kind = kind;
    row.rawName = name.toUtf8();
    row.actualBytes = actual;
    row.allocatedBytes = allocated;
    row.efficiency = EfficiencyPercent(actual, allocated);
    return row;
}

} // namespace

ScanResult ReportFromListing(FolderListing listing, const ScanRequest& request, const DisplayUnit& unit,
                             const SortState& sort, const LocaleFormat& format)
{
    ScanResult result;
    result.unit = unit;
    result.listError = listing.listError;
    if (listing.cancelled) {
        result.cancelled = true;
        return result;
    }

    long double filesActual = 0, filesAllocated = 0;
    long double grandActual = 0, grandAllocated = 0;

    // Versions are read relative to the folder, never through a path that a
    // symlink could lead elsewhere.
    const bool versions = request.options.versionInfo && request.version;
    const Descriptor versionFolder(!versions ? -1
                                   : request.folderFd >= 0
                                       ? ::fcntl(request.folderFd, F_DUPFD_CLOEXEC, 0)
                                       : ::open(request.path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));

    result.unread = listing.unread;
    for (const FolderEntry& item : listing.entries)
        result.unread.add(item.unread);
    ReportRows& rows = result.rows;
    rows.reserve(static_cast<qsizetype>(listing.entries.size()) + 2);
    for (FolderEntry& item : listing.entries) {
        if (request.cancel && request.cancel->load(std::memory_order_relaxed)) {
            // Reading file versions takes a while: the cancel flag still counts.
            rows.clear();
            result.cancelled = true;
            return result;
        }
        const long double actual = static_cast<long double>(item.sums.actual);
        const long double allocated = static_cast<long double>(item.sums.allocated);
        if (!item.isFolder) {
            filesActual += actual;
            filesAllocated += allocated;
        }
        grandActual += actual;
        grandAllocated += allocated;

        if (!item.isFolder && request.options.filesFolder)
            continue;

        ReportRow row;
        row.rawName = std::move(item.name);
        row.kind = item.isFolder ? RowKind::folder : RowKind::file;
        row.actualBytes = actual;
        row.allocatedBytes = allocated;
        row.efficiency = EfficiencyPercent(actual, allocated);
        if (!item.isFolder && versionFolder.fd >= 0)
            row.version = request.version(versionFolder.fd, row.rawName);
        row.hasModified = item.hasModified;
        row.modified = item.modified;
        row.hasMode = item.hasMode;
        row.mode = item.mode;
        row.unread = std::move(item.unread);
        rows.push_back(std::move(row));
    }
    std::vector<FolderEntry>().swap(listing.entries); // the rows hold what is still needed

    if (listing.listed) {
        if (request.options.filesFolder)
            rows.push_back(summaryRow(RowKind::files, FilesRowName, filesActual, filesAllocated));
        // Slices come from the allocated size as displayed, already rounded to the unit.
        const long double scale = static_cast<long double>(unit.divisor * 100);
        for (ReportRow& row : rows) {
            RoundReportRowSizes(row, unit);
            row.hasSlice = true;
            row.slice = static_cast<double>(static_cast<long double>(row.shownAllocated) * scale / (grandAllocated + 1));
            row.shownSliceTenths = RoundedNumber(row.slice, 1);
        }
        // The free space takes no slice and is in none of the totals. It is added
        // after the slice pass, so a real folder that happens to be called
        // "(Free Space)" still gets its slice.
        if (request.options.freeSpace && request.isDriveRoot) {
            const long double free = request.geometry.freeBytes;
            ReportRow row = summaryRow(RowKind::freeSpace, FreeSpaceRowName, free, free);
            row.efficiency = 100;
            RoundReportRowSizes(row, unit);
            rows.push_back(std::move(row));
        }
    }
    if (!listing.listed)
        for (ReportRow& row : rows)
            RoundReportRowSizes(row, unit);

    SortReportRows(rows, sort, format);

    auto sizeText = [&](long double bytes) { return SizeText(bytes, unit, format); };
    result.grandActual = grandActual;
    result.grandAllocated = grandAllocated;
    result.summaryLine =
        QCoreApplication::translate("Scan", "%1 items in %2; actual size %3; allocated size %4; efficiency %5")
            .arg(FormatCount(static_cast<int32_t>(rows.size()), format), DisplayPath(request.path), sizeText(grandActual),
                 sizeText(grandAllocated),
                 FormatCount(EfficiencyPercent(grandActual, grandAllocated), format) + QLatin1Char('%'));
    return result;
}

ScanResult ScanFolder(const ScanRequest& request, const DisplayUnit& unit, const SortState& sort,
                      const LocaleFormat& format)
{
    return ReportFromListing(ListFolder(request), request, unit, sort, format);
}
