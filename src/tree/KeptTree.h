#pragma once

#include "scan/index/FolderSums.h"
#include "scan/index/UnreadFolders.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// One entry of a kept tree: 32 bytes, its name in the tree's name block.
// Links run from a folder to its first child and from each entry to its next
// sibling, so that parts of a tree filled by several threads join up without
// moving anything.
struct KeptEntry {
    enum Flag : uint16_t {
        folder = 1,
        hasModified = 2,
        hasMode = 4,
        hardLink = 8,    // a file with several names: its identity is in the tree's link table
        unread = 16,     // a folder that could not be read, fully or in part
        excluded = 32,   // not scanned (another file system, ...): adds nothing, holds nothing counted
        // A folder's own files summed into one file entry (a tree that keeps
        // folders only, KeptFoldersOnly): `actual` their bytes, `modified`
        // their allocated bytes.
        summed = 64,
        // With excluded: a folder of another file system (a mount point),
        // not one that a pattern or a cache tag left out.
        otherFileSystem = 128,
    };
    static constexpr uint32_t none = 0xFFFFFFFFu;

    uint64_t actual = 0;          // bytes (st_size) of a file; 0 for a folder
    int64_t modified = 0;         // seconds since the epoch, with hasModified
    uint32_t firstChild = none;   // entry index
    uint32_t nextSibling = none;  // entry index
    uint32_t nameOffset = 0;      // into the name block; names end in a zero byte
    uint16_t mode = 0;            // st_mode's type and permission bits, with hasMode
    uint16_t flags = 0;

    bool is(Flag flag) const { return (flags & flag) != 0; }
};
static_assert(sizeof(KeptEntry) == 32, "a kept entry takes 32 bytes besides its name");

// Who a file with several names is: one record per such entry.
struct KeptLink {
    uint32_t entry;
    uint64_t device;
    uint64_t inode;
};

// A whole scanned tree, filled once (by a walk, KeptTreeBuilder, or from an
// imported export, KeptTreeFromArchive) and only read afterwards, from any
// thread. Entries live in chunks that never move; an index names an entry for
// the tree's life. The allocated size of a file follows from its actual size
// and the tree's cluster size, by the rule of the report (AllocatedBytes).
class KeptTree {
public:
    KeptTree();
    ~KeptTree();
    KeptTree(KeptTree&&) noexcept;
    KeptTree& operator=(KeptTree&&) noexcept;

    // Each filling thread takes chunks of its own; the last one it takes is
    // seldom full, so chunks are kept small: at most one of each per thread is
    // mostly empty.
    static constexpr unsigned chunkBits = 10;          // entries per chunk: 1024 (32 KiB)
    static constexpr uint32_t chunkEntries = 1u << chunkBits;
    static constexpr uint32_t nameChunkBytes = 64 * 1024; // holds the longest name an export may give, and its zero

    bool empty() const { return m_root == KeptEntry::none; }
    uint32_t root() const { return m_root; }
    // Entries filled (reachable from the root).
    uint64_t size() const { return m_count; }
    const KeptEntry& entry(uint32_t index) const { return m_chunks[index >> chunkBits][index & (chunkEntries - 1)]; }
    // One past the largest index in use: the length of a table indexed by entry.
    uint32_t indexEnd() const { return static_cast<uint32_t>(m_chunks.size()) << chunkBits; }
    // The name's bytes (the root's: the scanned folder's path, without a final "/").
    std::string_view name(uint32_t index) const;
    QByteArray nameBytes(uint32_t index) const;
    uint64_t clusterSize() const { return m_clusterSize; }
    // The allocated bytes of a file entry by the report's rule.
    uint64_t allocated(const KeptEntry& e) const
    {
        return e.is(KeptEntry::summed) ? static_cast<uint64_t>(e.modified) : AllocatedBytes(e.actual, m_clusterSize);
    }
    // Each folder's own files are one summed entry (KeptFoldersOnly).
    bool foldersOnly() const { return m_foldersOnly; }
    // The identity of a hard-linked entry; null for any other.
    const KeptLink* link(uint32_t index) const;

    // The folder at `relative` (names separated by "/", empty for the root);
    // nothing when the tree holds no such folder or it was excluded.
    std::optional<uint32_t> findFolder(const QByteArray& relative) const;
    // Folders under `folder` (itself included) that could not be read, paths
    // relative to it; their errors are not kept (0).
    UnreadFolders unreadUnder(uint32_t folder) const;

    // Bytes held: entries, names and the link table.
    size_t memoryUsed() const;

private:
    friend class KeptTreeStore;
    std::vector<std::unique_ptr<KeptEntry[]>> m_chunks;
    std::vector<std::unique_ptr<char[]>> m_names;
    std::vector<KeptLink> m_links; // by entry
    uint32_t m_root = KeptEntry::none;
    uint64_t m_count = 0;
    uint64_t m_clusterSize = 0;
    bool m_foldersOnly = false;
};

// Visits the files of `folder`'s subtree that count towards its sums, as a
// walk of the real folder counts them: nothing excluded, a file with several
// names once within each sub-folder of `folder` (its own files each time).
// `visit(index, entry, path)` gets the path of the file's folder relative to
// `folder` ("" or "a/b/"). Folders are entered in the tree's order.
template <typename Visit>
void ForEachCountedFile(const KeptTree& tree, uint32_t folder, Visit&& visit);

#include "tree/KeptTreeWalk.h"
