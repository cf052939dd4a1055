#pragma once

#include "scan/index/FolderRecords.h"
#include "scan/index/ScanIndexTable.h"

#include <atomic>
#include <deque>
#include <mutex>

// What one scan records for the scan index while it walks: each walking thread
// notes the folders it enters in records of its own (FolderRecords); table()
// then sums every subtree from the records of all threads. The budget bounds
// the folders recorded: past it the recording is given up (full()) and the scan
// keeps nothing.
class ScanRecording {
public:
    explicit ScanRecording(size_t budget);
    ScanRecording(const ScanRecording&) = delete;
    ScanRecording& operator=(const ScanRecording&) = delete;

    // The records of walking thread `number` (0 for the scanning one), made
    // when first asked for. The reference stays valid as long as the recording.
    FolderRecords& records(uint32_t number);
    // The scanned folder's record, in the scanning thread's records.
    uint64_t openRoot(const struct stat& st);

    // Asks for room for `count` more records; false once the budget is spent.
    bool grant(size_t count);
    bool full() const { return m_full.load(std::memory_order_relaxed); }

    // Every folder with the sums of its subtree, by inode. Only once every
    // thread has stopped writing. A folder met twice (bind mounts) keeps the
    // sums of one of its walks.
    ScanIndexTable table(dev_t device, ino_t root);

    static constexpr size_t grantRecords = 1024;

private:
    std::mutex m_mutex; // guards m_threads while threads are added
    std::deque<FolderRecords> m_threads;
    std::atomic<int64_t> m_left;
    std::atomic<bool> m_full{false};
};
