#include "report/ReportBuilder.h"

#include "format/LocaleFormat.h"
#include "report/ReportRecount.h"
#include "report/ReportSort.h"
#include "report/RowText.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>

#include <fcntl.h>

namespace {

ReportRow summaryRow(RowKind kind, const QString& name, long double actual, long double allocated)
{
    ReportRow row;
    row.kind = kind;
    row.rawName = name.toUtf8();
    row.setBytes(actual, allocated);
    row.efficiency = EfficiencyPercent(actual, allocated);
    return row;
}

// Versions are read relative to the folder, never through a path that a
// symlink could lead elsewhere.
int versionFolder(const ScanRequest& request)
{
    if (!request.options.versionInfo || !request.version)
        return -1;
    return request.folderFd >= 0 ? ::fcntl(request.folderFd, F_DUPFD_CLOEXEC, 0)
                                 : ::open(request.path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

ReportBuilder::ReportBuilder(const ScanRequest& request, const DisplayUnit& unit, const SortState& sort,
                             const LocaleFormat& format)
    : m_request(request), m_unit(unit), m_sort(sort), m_format(format), m_versionFolder(versionFolder(request))
{
    m_result.unit = unit;
}

bool ReportBuilder::cancelRequested() const
{
    return m_request.cancel && m_request.cancel->load(std::memory_order_relaxed);
}

void ReportBuilder::expect(size_t count)
{
    // Room for every entry known of and the two summary rows. Room left unused
    // when files are summed into one row is never touched, so it costs address
    // space only. A long listing still being read grows the rows beyond: they
    // are relocatable, and the C library grows a large block by remapping
    // its pages rather than copying them.
    m_result.rows.reserve(static_cast<qsizetype>(count) + 2);
}

void ReportBuilder::take(FolderEntry&& item)
{
    if (m_result.cancelled)
        return;
    if (cancelRequested()) {
        ReportRows().swap(m_result.rows);
        m_result.cancelled = true;
        return;
    }
    if (item.excluded) {
        // Its own row even among files summed into "(Files)": it holds nothing
        // to sum, and what was left out stays in sight.
        ++m_excluded;
        ReportRow& row = m_result.rows.emplace_back();
        row.rawName = std::move(item.name);
        row.kind = item.isFolder ? RowKind::folder : RowKind::file;
        row.excluded = true;
        row.inode = item.inode;
        row.efficiency = 0;
        row.hasModified = item.hasModified;
        row.modified = item.modified;
        row.hasMode = item.hasMode;
        row.mode = item.mode;
        return;
    }
    m_excluded += item.excludedInside;
    const long double actual = static_cast<long double>(item.sums.actual);
    const long double allocated = static_cast<long double>(item.sums.allocated);
    if (!item.isFolder) {
        m_filesActual += actual;
        m_filesAllocated += allocated;
    }
    m_grandActual += actual;
    m_grandAllocated += allocated;
    m_entriesUnread.add(item.unread);

    if (!item.isFolder && m_request.options.filesFolder)
        return;

    ReportRow& row = m_result.rows.emplace_back();
    row.rawName = std::move(item.name);
    row.setExcludedInside(item.excludedInside);
    row.kind = item.isFolder ? RowKind::folder : RowKind::file;
    row.setBytes(item.sums.actual, item.sums.allocated);
    row.efficiency = EfficiencyPercent(actual, allocated);
    if (!item.isFolder && m_versionFolder.fd >= 0)
        row.setVersion(m_request.version(m_versionFolder.fd, row.rawName));
    row.hasModified = item.hasModified;
    row.modified = item.modified;
    row.hasMode = item.hasMode;
    row.mode = item.mode;
    row.inode = item.inode;
    row.setUnread(std::move(item.unread));
}

ScanResult ReportBuilder::finish(const FolderListing& listing)
{
    ScanResult& result = m_result;
    result.listError = listing.listError;
    if (listing.cancelled || result.cancelled) {
        ScanResult cancelled;
        cancelled.unit = m_unit;
        cancelled.listError = listing.listError;
        cancelled.cancelled = true;
        return cancelled;
    }
    // The folder's own unread parts come first, then the entries' in listing order.
    result.unread = listing.unread;
    result.unread.add(m_entriesUnread);

    ReportRows& rows = result.rows;
    const DisplayUnit& unit = m_unit;
    if (listing.listed) {
        if (m_request.options.filesFolder)
            rows.push_back(summaryRow(RowKind::files, FilesRowName, m_filesActual, m_filesAllocated));
        // Slices come from the allocated size as displayed, already rounded to the unit.
        const long double scale = static_cast<long double>(unit.divisor * 100);
        for (ReportRow& row : rows) {
            RoundReportRowSizes(row, unit);
            if (row.excluded)
                continue; // no share of what it was not counted in
            row.hasSlice = true;
            row.slice = static_cast<double>(static_cast<long double>(row.shownAllocated) * scale / (m_grandAllocated + 1));
        }
        // The free space takes no slice and is in none of the totals. It is added
        // after the slice pass, so a real folder that happens to be called
        // "(Free Space)" still gets its slice.
        if (m_request.options.freeSpace && m_request.isDriveRoot) {
            const long double free = m_request.geometry.freeBytes;
            ReportRow row = summaryRow(RowKind::freeSpace, FreeSpaceRowName, free, free);
            row.efficiency = 100;
            RoundReportRowSizes(row, unit);
            rows.push_back(std::move(row));
        }
    } else {
        for (ReportRow& row : rows)
            RoundReportRowSizes(row, unit);
    }

    SortReportRows(rows, m_sort, m_format);

    result.grandActual = m_grandActual;
    result.grandAllocated = m_grandAllocated;
    result.excluded = m_excluded;
    result.summaryLine =
        ReportSummaryLine(rows.size(), m_request.path, m_grandActual, m_grandAllocated, m_excluded, unit, m_format);
    return std::move(m_result);
}
