#pragma once

#include "scan/index/FolderSums.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <vector>

class ScanRecording;

// One folder as a walking thread met it: its own files only, and a link to the
// folder it lies in; ScanRecording sums the subtrees once the walk is over.
struct FolderRecord {
    ino_t inode = 0;
    uint64_t parent = 0;           // the parent's record id; FolderRecords::none for the scanned folder
    int64_t changedSeconds = 0;    // st_ctim
    uint32_t changedNanoseconds = 0;
    uint32_t depth = 0;            // below the scanned folder (0 for itself)
    FolderSums sums;               // its direct files (the subtree's once summed)
    uint32_t unread = 0;           // it, or what it holds, could not be read (saturates)
};

// The folders one walking thread met, in the order it entered them. Only that
// thread writes to it while the walk runs: no lock per folder. Ids name a record
// across every thread's records.
class FolderRecords {
public:
    static constexpr uint64_t none = ~uint64_t{0};

    FolderRecords(ScanRecording& recording, uint32_t number) : m_recording(recording), m_number(number) {}

    // Adds a folder; its id, or none when the recording ran out of its budget.
    uint64_t open(ino_t inode, uint64_t parent, uint32_t depth, const struct stat& st);
    // Adds what a folder's own files hold.
    void addFiles(uint64_t id, const FolderSums& sums);
    // Notes that a folder could not be read, or not whole.
    void addUnread(uint64_t id);

    static uint32_t numberOf(uint64_t id) { return static_cast<uint32_t>(id >> indexBits); }
    static size_t indexOf(uint64_t id) { return static_cast<size_t>(id & ((uint64_t{1} << indexBits) - 1)); }

    std::vector<FolderRecord>& records() { return m_records; }

private:
    static constexpr int indexBits = 40;

    ScanRecording& m_recording;
    uint32_t m_number;
    size_t m_granted = 0; // records the recording's budget allows this thread so far
    std::vector<FolderRecord> m_records;
};
