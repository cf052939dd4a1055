#pragma once

#include "scan/index/FolderSums.h"

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// What a kept scan knows of one folder it walked: the sums of its whole subtree
// and when the folder itself last changed, to tell whether the sums may still hold.
struct ScanIndexEntry {
    ino_t inode = 0;
    FolderSums sums;               // actual and allocated bytes of the subtree
    int64_t changedSeconds = 0;    // the folder's st_ctim when it was walked
    uint32_t changedNanoseconds = 0;
    uint32_t unread = 0;           // folders of the subtree that could not be read (saturates)
};
static_assert(sizeof(ScanIndexEntry) <= 48, "the index keeps at most 48 bytes per folder");

// The folders of one scan, all on one file system, sorted by inode.
struct ScanIndexTable {
    dev_t device = 0;
    ino_t root = 0; // the scanned folder
    std::vector<ScanIndexEntry> entries;

    size_t bytes() const { return entries.capacity() * sizeof(ScanIndexEntry); }
    const ScanIndexEntry* find(ino_t inode) const
    {
        const auto it = std::lower_bound(entries.begin(), entries.end(), inode,
                                         [](const ScanIndexEntry& e, ino_t i) { return e.inode < i; });
        return it != entries.end() && it->inode == inode ? &*it : nullptr;
    }
};
