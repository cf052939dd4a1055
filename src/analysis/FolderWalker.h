#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// Bytes of a file once rounded up to whole clusters: one cluster more than the
// whole clusters in the size, so an empty file takes one cluster and a size of
// exactly n clusters takes n + 1. With no cluster size (0) a file takes its size.
constexpr uint64_t AllocatedBytes(uint64_t size, uint64_t clusterSize)
{
    return clusterSize == 0 ? size : (size / clusterSize + 1) * clusterSize;
}

struct FolderSums {
    uint64_t actual = 0;
    uint64_t allocated = 0;
};

// Sums the files of a sub-folder's whole subtree. The walk keeps sums, not a
// tree: its memory follows the depth of the folder and the names of the
// sub-folders still to visit, never the number of files.
//
// - Directories are read relative to their descriptor (getdents64, fstatat); no
//   path is built.
// - Symbolic links are never followed: a link counts as a file of its own size.
// - The walk stays on the scanned folder's file system and never enters a folder
//   that is one of its own ancestors (a bind mount of a parent).
// - Within one sumFolder call a file with several hard links counts once.
// - Unreadable folders add nothing; entries that vanish meanwhile are skipped.
// - No depth limit: open descriptors are capped, deeper levels are reopened
//   when the walk comes back to them.
class FolderWalker {
public:
    // device: the file system of the scanned folder; rootInode: the scanned folder itself.
    FolderWalker(uint64_t clusterSize, dev_t device, ino_t rootInode);
    ~FolderWalker();
    FolderWalker(const FolderWalker&) = delete;
    FolderWalker& operator=(const FolderWalker&) = delete;

    // The sums of the folder `name` (inode `inode`) inside the open folder `parentFd`.
    FolderSums sumFolder(int parentFd, const char* name, ino_t inode);

    static constexpr int maxOpenDescriptors = 48;

private:
    struct Frame {
        int fd = -1;
        ino_t inode = 0;
        std::string pending;     // sub-folders still to walk: [inode][name]\0 ...
        size_t next = 0;         // offset of the next pending entry
        size_t nameInParent = 0; // offset of this folder's entry in the parent's pending
    };

    void push(int fd, ino_t inode, size_t nameInParent);
    void pop();
    void readTop();
    bool reopen(size_t index, int childFd);
    static const char* pendingName(const Frame& parent, size_t offset);

    uint64_t m_clusterSize;
    dev_t m_device;
    ino_t m_rootInode;
    int m_baseFd = -1;
    const char* m_baseName = nullptr;
    FolderSums m_sums;
    std::vector<Frame> m_frames;
    size_t m_depth = 0;
    size_t m_lowestOpen = 0; // the open frames are [m_lowestOpen, m_depth)
    std::unordered_set<ino_t> m_ancestors;
    std::unordered_set<ino_t> m_hardLinks;
    std::vector<char> m_buffer;
};
