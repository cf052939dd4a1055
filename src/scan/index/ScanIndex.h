#pragma once

#include "scan/index/ScanIndexTable.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

// The folder sums of the scans of this session, by device and inode: a folder
// whose sums are known can be reported without walking it again. Holds at most
// `budget` bytes of tables: adding a scan drops the oldest ones until the rest
// fits (a scan larger than the whole budget is not kept), and a scan replaces
// every older one whose folder it walked again. Safe to use from several threads.
class ScanIndex {
public:
    explicit ScanIndex(size_t budget = defaultBudget) : m_budget(budget) {}
    ScanIndex(const ScanIndex&) = delete;
    ScanIndex& operator=(const ScanIndex&) = delete;

    static constexpr size_t defaultBudget = size_t{64} << 20;

    // The newest scan.
    void add(ScanIndexTable table);
    // The folder as the newest scan that walked it saw it.
    std::optional<ScanIndexEntry> find(dev_t device, ino_t inode) const;

    // Lets go of what every scan knows of the folder: its sums no longer hold
    // (entries were moved out of its subtree or back in).
    void forget(dev_t device, ino_t inode);
    void setBudget(size_t budget);
    size_t budget() const;
    size_t bytes() const;  // held by the tables' entries
    size_t scans() const;
    void clear();

private:
    void evict(); // with m_mutex held

    mutable std::mutex m_mutex;
    size_t m_budget;
    size_t m_bytes = 0;
    std::deque<ScanIndexTable> m_tables; // oldest first
};
