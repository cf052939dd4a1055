#pragma once

#include "scan/walk/ThreadVisitors.h"
#include "scan/walk/WalkPaths.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A file as a walk tells it, kept by LargestFilesWalk.
struct WalkedLargeFile {
    QByteArray path;        // relative to the walked folder, names joined by "/"
    uint64_t actual = 0;    // bytes (st_size), 0 when negative
    uint64_t allocated = 0; // bytes by the walk's cluster size
    int64_t modified = 0;   // st_mtime
    uint16_t mode = 0;      // st_mode's type and permission bits
    // A file with several names: who it is, for counting it once per sub-folder.
    bool hardLinked = false;
    uint64_t device = 0;
    uint64_t inode = 0;
};

class LargestFilesWalk;

// One walking thread's side of LargestFilesWalk: the largest files it was told of.
class LargestFilesTracker : public WalkPathsVisitor {
public:
    explicit LargestFilesTracker(LargestFilesWalk& owner) : m_owner(owner) {}

    void file(const char* name, const struct stat& st) override;

private:
    friend class LargestFilesWalk;
    void enteredWalkedFolder() override;

    LargestFilesWalk& m_owner;
    std::vector<WalkedLargeFile> m_heap;       // the largest single-named files so far; front: the smallest of them
    std::vector<WalkedLargeFile> m_hardLinked; // files with several names, as large as the heap's smallest or larger
};

// A walk's visitor (ScanRequest::visitor) that finds the `count` largest files
// under the walked folder by allocated size, largest first, ties by path: the
// files LargestFiles finds in the tree the same walk would keep, without
// keeping the tree. Each thread keeps its `count` largest files with their
// paths (and a path per handed-on folder until it is taken): the memory does
// not grow with the tree.
//
// A file with several names in one sub-folder counts once there, by the name
// the walk meets first; which name that is, the threads of a walk do not know.
// Such files are kept aside, and when two names of one file could both be among
// the largest, or more of them than a few times `count` are kept, files()
// gives up (nothing) and the caller keeps the tree instead.
class LargestFilesWalk : public ThreadVisitors {
public:
    LargestFilesWalk(size_t count, uint64_t clusterSize);
    ~LargestFilesWalk() override;

    // After the walk: whether the walked folder itself was told.
    bool walkedTop() const { return m_walkedTop; }
    // After the walk: the largest files, or nothing when the walk cannot tell
    // which name of a file with several names counts.
    std::optional<std::vector<WalkedLargeFile>> files();

private:
    friend class LargestFilesTracker;
    std::unique_ptr<WalkVisitor> newThreadVisitor() override;

    const size_t m_count;
    const uint64_t m_clusterSize;
    const size_t m_hardLinkedLimit;
    bool m_walkedTop = false; // written by the first thread only
    std::atomic<bool> m_tooManyHardLinked{false};
    LargestFilesTracker m_first;
};
