#pragma once

#include "scan/walk/ThreadVisitors.h"
#include "scan/walk/WalkPaths.h"
#include "tree/FileTypes.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FileTypesWalk;

// One walking thread's side of FileTypesWalk: its sums by category.
class FileTypesTracker : public WalkPathsVisitor {
public:
    explicit FileTypesTracker(FileTypesWalk& owner) : m_owner(owner) {}

    void file(const char* name, const struct stat& st) override;

private:
    friend class FileTypesWalk;
    void enteredWalkedFolder() override;

    // A name of a file with several names, in a sub-folder of the walked folder.
    struct Linked {
        std::string top; // the sub-folder of the walked folder it lies in
        uint64_t device;
        uint64_t inode;
        uint64_t actual;
        uint64_t allocated;
        FileCategory category;
    };

    FileTypesWalk& m_owner;
    FileTypeSorter m_sorter;
    std::string m_buffer;
    std::array<TypeSums, FileCategoryCount> m_sums{};
    std::vector<Linked> m_linked;
};

// A walk's visitor (ScanRequest::visitor) that sums the files under the walked
// folder by category: what SumFileTypes gives for the tree the same walk
// would keep (its categories and the whole; not its suffixes), without
// keeping the tree. Each thread keeps its own sums.
//
// A file with several names in one sub-folder counts there once, by the name
// the walk meets first, which the threads of a walk cannot know: those names
// are kept aside, and when the names of one file there fall in different
// categories, or more than a limit of them are met, totals() gives up
// (nothing) and the caller keeps the tree instead.
class FileTypesWalk : public ThreadVisitors {
public:
    explicit FileTypesWalk(uint64_t clusterSize);
    ~FileTypesWalk() override;

    // After the walk: whether the walked folder itself was told.
    bool walkedTop() const { return m_walkedTop; }
    // After the walk: the sums, or nothing (see above).
    std::optional<FileTypeTotals> totals();

private:
    friend class FileTypesTracker;
    std::unique_ptr<WalkVisitor> newThreadVisitor() override;

    static constexpr size_t linkedLimit = 1 << 20;
    const uint64_t m_clusterSize;
    bool m_walkedTop = false; // written by the first thread only
    std::atomic<size_t> m_linkedCount{0};
    FileTypesTracker m_first;
};
