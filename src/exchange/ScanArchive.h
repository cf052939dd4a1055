#pragma once

#include "scan/index/UnreadFolders.h"

#include "scan/FolderEntry.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// One entry of a kept scan: 48 bytes, its name in the archive's name store.
struct ArchiveNode {
    enum Flag : uint8_t {
        folder = 1,
        hasModified = 2,
        hasMode = 4,
        hardLink = 8,   // a file with several names: counted once per inode within a sub-folder
        readError = 16, // a folder that could not be read, fully or in part
        excluded = 32,  // not scanned (another file system, a pattern, ...): adds nothing
    };

    uint64_t actual = 0;     // bytes (st_size)
    uint64_t inode = 0;      // set for hard links
    int64_t modified = 0;    // seconds since the epoch, with hasModified
    uint64_t nameOffset = 0; // into the name store
    uint32_t end = 0;        // index past the last entry of this one's subtree
    uint32_t mode = 0;       // st_mode, with hasMode
    uint16_t nameLength = 0;
    uint16_t device = 0;     // index into the archive's devices
    uint8_t flags = 0;

    bool is(Flag flag) const { return (flags & flag) != 0; }
};
static_assert(sizeof(ArchiveNode) <= 48, "a kept entry takes at most 48 bytes");

// A whole scanned tree held compactly: the entries in depth-first order (a
// folder is followed by its subtree, which ends at its `end`), names in one
// store. Built once by the export reader, then only read, from any thread.
class ScanArchive {
public:
    ScanArchive();
    ~ScanArchive();
    ScanArchive(ScanArchive&&) noexcept;
    ScanArchive& operator=(ScanArchive&&) noexcept;

    uint32_t size() const { return m_size; }
    const ArchiveNode& node(uint32_t index) const { return m_chunks[index >> chunkBits][index & chunkMask]; }
    ArchiveNode& node(uint32_t index) { return m_chunks[index >> chunkBits][index & chunkMask]; }
    QByteArray name(uint32_t index) const;
    // The device number of a node's file system.
    uint64_t deviceOf(uint32_t index) const { return m_devices[node(index).device]; }

    // The top folder's path as the export gives it, ending in "/".
    QByteArray topPath() const;
    // The folder at `relative` (names separated by "/", empty for the top), if
    // the export holds it; a folder it excluded (a mount point) it does not.
    std::optional<uint32_t> findFolder(const QByteArray& relative) const;
    // The direct entries of `folder` with the sums a walk of the real folder
    // would give: each file rounded up to clusters of `clusterSize` bytes, a
    // file with several names counted once within a sub-folder, nothing of
    // another file system or of an excluded entry. Entries the export marks
    // excluded are listed so (and counted in their folders' excludedInside).
    FolderListing list(uint32_t folder, uint64_t clusterSize) const;
    // The direct sub-folders of `folder`, in the export's order.
    std::vector<uint32_t> subFolders(uint32_t folder) const;

    // What the export's header says.
    QByteArray programName;
    QByteArray programVersion;           // "progver", when it is a string
    std::optional<int64_t> timestamp;    // "timestamp": when it was written, Unix seconds
    std::optional<uint64_t> clusterSize; // the cluster size the writer assumed, if it said

    // Building: appends an entry and returns its index; names its device by number.
    uint32_t append(const ArchiveNode& entry, const char* name, size_t nameLength);
    uint16_t deviceIndex(uint64_t device);
    // Notes that a folder holds `entries` direct entries: listing it for a
    // report will hold that many entries, rows and texts at once.
    void noteFolderWidth(uint64_t entries);
    // What the archive holds, and what listing its widest folder will.
    size_t memoryUsed() const;
    // Building past `bytes` of memory (entries, names and the widest listing)
    // throws std::length_error.
    void setMemoryLimit(size_t bytes) { m_memoryLimit = bytes; }

    // What a listed entry takes while its folder is reported: the listing's
    // entry, the report's row and its texts (measured: about 230 bytes).
    static constexpr size_t listedEntryBytes = 256;

    static constexpr uint32_t maxEntries = 0xFFFFFFF0u;

private:
    static constexpr unsigned chunkBits = 16;
    static constexpr uint32_t chunkMask = (1u << chunkBits) - 1;
    // `unread` gets the folders below `folder` that the export marks unread,
    // paths from `folder`'s own name down; `excluded` counts the entries it
    // marks excluded (one for a folder, whatever it holds).
    FolderSums subtreeSums(uint32_t folder, uint16_t device, uint64_t clusterSize, UnreadFolders& unread,
                           uint64_t& excluded) const;

    std::vector<std::unique_ptr<ArchiveNode[]>> m_chunks;
    uint32_t m_size = 0;
    std::vector<char> m_names;
    size_t m_memoryLimit = SIZE_MAX;
    uint64_t m_widestFolder = 0; // direct entries of the widest folder so far
    std::vector<uint64_t> m_devices;
    std::unordered_map<uint64_t, uint16_t> m_deviceIndexes;
};
