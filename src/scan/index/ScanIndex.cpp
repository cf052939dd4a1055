/*
 * Keeps finished scans' tables in a deque, oldest first, under one mutex, with m_bytes kept equal
 * to the sum of their bytes() so eviction need not recount them. find searches newest first, so
 * the latest walk of a folder wins.
 */
#include "scan/index/ScanIndex.h"

void ScanIndex::add(ScanIndexTable table)
{
    // Shrinking first makes bytes() match the entries held, so the budget check sees the table's
    // true size.
    table.entries.shrink_to_fit();
    const std::lock_guard<std::mutex> lock(m_mutex);
    // An older scan of a folder this one walked again says nothing newer.
    for (auto it = m_tables.begin(); it != m_tables.end();) {
        // The new table holding an older table's root means the new scan walked that folder again
        // on the same device, so its sums are newer.
        if (it->device == table.device && table.find(it->root)) {
            m_bytes -= it->bytes();
            it = m_tables.erase(it);
        } else {
            ++it;
        }
    }
    m_bytes += table.bytes();
    m_tables.push_back(std::move(table));
    evict();
}

std::optional<ScanIndexEntry> ScanIndex::find(dev_t device, ino_t inode) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_tables.rbegin(); it != m_tables.rend(); ++it)
        if (it->device == device)
            if (const ScanIndexEntry* entry = it->find(inode))
                return *entry;
    return std::nullopt;
}

void ScanIndex::forget(dev_t device, ino_t inode)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (ScanIndexTable& table : m_tables) {
        if (table.device != device)
            continue;
        if (const ScanIndexEntry* entry = table.find(inode))
            table.entries.erase(table.entries.begin() + (entry - table.entries.data()));
    }
}

void ScanIndex::setBudget(size_t budget)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_budget = budget;
    evict();
}

size_t ScanIndex::budget() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_budget;
}

size_t ScanIndex::bytes() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_bytes;
}

size_t ScanIndex::scans() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_tables.size();
}

void ScanIndex::clear()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_tables.clear();
    m_bytes = 0;
}

void ScanIndex::evict()
{
    while (m_bytes > m_budget && !m_tables.empty()) {
        m_bytes -= m_tables.front().bytes();
        m_tables.pop_front();
    }
}
