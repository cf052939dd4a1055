/*
 * Gathers the per-thread FolderRecords of one scan and turns them into a ScanIndexTable. The
 * budget becomes a count of entries in an atomic that threads draw from in blocks through grant;
 * once a draw overshoots, full() holds and table() returns an empty table. table() adds each
 * folder's sums into its parent's, deepest level first, then sorts every thread's records by
 * inode.
 */
#include "scan/index/ScanRecording.h"

#include <algorithm>
#include <limits>

ScanRecording::ScanRecording(size_t budget)
    : m_left(static_cast<int64_t>(std::min<size_t>(budget / sizeof(ScanIndexEntry), std::numeric_limits<int64_t>::max())))
{
}

FolderRecords& ScanRecording::records(uint32_t number)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The deque keeps earlier FolderRecords in place as more are added, so returned references
    // stay valid.
    while (m_threads.size() <= number)
        m_threads.emplace_back(*this, static_cast<uint32_t>(m_threads.size()));
    return m_threads[number];
}

uint64_t ScanRecording::openRoot(const struct stat& st)
{
    return records(0).open(st.st_ino, FolderRecords::none, 0, st);
}

bool ScanRecording::grant(size_t count)
{
    const auto n = static_cast<int64_t>(count);
    // fetch_sub returns the count before the draw: with 500 left, asking 1024 fails, and m_left
    // stays below zero, so later draws fail too.
    if (m_left.fetch_sub(n, std::memory_order_relaxed) < n) {
        m_full.store(true, std::memory_order_relaxed);
        return false;
    }
    return true;
}

ScanIndexTable ScanRecording::table(dev_t device, ino_t root)
{
    ScanIndexTable table;
    table.device = device;
    table.root = root;
    if (full())
        return table;

    // Deepest first, so that each subtree is whole before it is added to its parent.
    size_t count = 0;
    uint32_t deepest = 0;
    for (FolderRecords& thread : m_threads) {
        count += thread.records().size();
        for (const FolderRecord& r : thread.records())
            deepest = std::max(deepest, r.depth);
    }
    std::vector<std::vector<FolderRecord*>> byDepth(size_t{deepest} + 1);
    for (FolderRecords& thread : m_threads)
        for (FolderRecord& r : thread.records())
            byDepth[r.depth].push_back(&r);
    // Depth 0 is skipped: the root has no parent to add to.
    for (size_t depth = byDepth.size(); depth-- > 1;) {
        for (const FolderRecord* r : byDepth[depth]) {
            if (r->parent == FolderRecords::none)
                continue;
            const uint32_t number = FolderRecords::numberOf(r->parent);
            const size_t index = FolderRecords::indexOf(r->parent);
            if (number >= m_threads.size() || index >= m_threads[number].records().size())
                continue;
            FolderRecord& parent = m_threads[number].records()[index];
            parent.sums += r->sums;
            parent.unread = static_cast<uint32_t>(
                std::min<uint64_t>(uint64_t{parent.unread} + r->unread, std::numeric_limits<uint32_t>::max()));
        }
    }
    byDepth = {};

    table.entries.reserve(count);
    for (FolderRecords& thread : m_threads) {
        for (const FolderRecord& r : thread.records())
            table.entries.push_back({r.inode, r.sums, r.changedSeconds, r.changedNanoseconds, r.unread});
        // Each thread's records are freed once copied.
        thread.records() = {};
    }
    // Stable sorting keeps thread order among equal inodes, so unique keeps the lowest-numbered
    // thread's copy.
    std::stable_sort(table.entries.begin(), table.entries.end(),
                     [](const ScanIndexEntry& a, const ScanIndexEntry& b) { return a.inode < b.inode; });
    table.entries.erase(std::unique(table.entries.begin(), table.entries.end(),
                                    [](const ScanIndexEntry& a, const ScanIndexEntry& b) { return a.inode == b.inode; }),
                        table.entries.end());
    return table;
}
