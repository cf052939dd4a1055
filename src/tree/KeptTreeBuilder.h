#pragma once

#include "scan/walk/ThreadVisitors.h"
#include "tree/KeptTree.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class ScanArchive;

// The chunks of a tree being filled, handed out to the threads that fill it:
// each thread fills chunks of its own, so that only taking a chunk locks.
class KeptTreeStore {
public:
    explicit KeptTreeStore(uint64_t clusterSize);

    struct EntryChunk {
        KeptEntry* entries;
        uint32_t base; // the index of entries[0]
    };
    struct NameChunk {
        char* bytes;
        uint32_t base; // the name offset of bytes[0]
        uint32_t used; // bytes already taken at its start
    };
    EntryChunk takeEntries();
    NameChunk takeNames();
    // Adds what one thread filled: its entries and its link records.
    void addFilled(uint64_t entries, std::vector<KeptLink>& links);
    void setRoot(uint32_t root) { m_tree.m_root = root; }
    void setFoldersOnly() { m_tree.m_foldersOnly = true; }
    // The filled tree; the store is empty afterwards.
    KeptTree take();

private:
    std::mutex m_mutex;
    KeptTree m_tree;
};

// One thread's side of the filling: appends entries as children of the folder
// open last, and links a folder's part that another thread fills where it belongs.
class KeptTreeFiller : public WalkVisitor {
public:
    explicit KeptTreeFiller(KeptTreeStore& store);

    void file(const char* name, const struct stat& st) override;
    void enterFolder(const char* name, const struct stat& st) override;
    void listed(bool complete) override;
    void leaveFolder() override;
    void unreadFolder(const char* name, const struct stat& st) override;
    void skippedFolder(const char* name, const struct stat& st, Skipped why) override;
    void excludedEntry(const char* name, const struct stat& st) override;
    WalkPart* handOff() override;
    void placePart(WalkPart* part) override;
    void beginPart(WalkPart* part) override;
    void endPart() override;

    // Appends an entry (as the root when no folder is open); returns its index.
    uint32_t append(const char* name, size_t length, const KeptEntry& fields, uint64_t device, uint64_t inode);
    // Opens the folder just appended: what follows goes into it, up to close().
    void open(uint32_t index);
    void close();
    // Hands what this thread filled to the store.
    void finish();

private:
    struct Open {
        KeptEntry* folder;
        KeptEntry* lastChild; // null: none yet
    };
    KeptEntry* slot(uint32_t& index);
    uint32_t storeName(const char* name, size_t length);
    void fill(KeptEntry& e, const char* name, const struct stat& st, uint16_t flags, bool linkable);
    void link(uint32_t index, KeptEntry* e);
    uint32_t add(const char* name, const struct stat& st, uint16_t flags);

    KeptTreeStore& m_store;
    KeptTreeStore::EntryChunk m_entries{nullptr, 0};
    uint32_t m_entriesUsed = KeptTree::chunkEntries;
    KeptTreeStore::NameChunk m_names{nullptr, 0, KeptTree::nameChunkBytes};
    uint64_t m_filled = 0;
    std::vector<Open> m_open;          // innermost last
    std::vector<KeptLink> m_links;
    // A sub-folder handed on: its entry, taken by the thread that hands it on
    // (which links it and sets its nextSibling), filled by the one that walks it.
    struct Part {
        KeptEntry* entry;
        uint32_t index;
    };
    static Part* partOf(WalkPart* part) { return reinterpret_cast<Part*>(part); }
    std::deque<Part> m_parts;          // handed on by this thread; addresses stay
    Part* m_pending = nullptr;         // begun: its folder is told next
};

// Keeps every entry a walk tells it as a tree (the walk's visitor: give it as
// ScanRequest::visitor). Each walking thread fills through a filler of its
// own; take() gives the tree once the walk is over.
class KeptTreeBuilder : public ThreadVisitors {
public:
    explicit KeptTreeBuilder(uint64_t clusterSize);
    ~KeptTreeBuilder() override;

    // The tree (after every walking thread is done).
    KeptTree take();

private:
    std::unique_ptr<WalkVisitor> newThreadVisitor() override;

    KeptTreeStore m_store;
    KeptTreeFiller m_first;
};

// What is left of `tree` when it keeps its folders only, for a tree too large
// for the memory set aside: every folder (unread and excluded marks kept),
// and in place of each folder's own files one summed entry named "(Files)"
// with their sizes as the folder's sums count them. The map over it shows
// each folder's files as one tile; the files' types and names are gone.
KeptTree KeptFoldersOnly(const KeptTree& tree);

// The tree of an opened export, its allocated sizes by `clusterSize`. A folder
// on another device than the folder holding it counts nothing, as in a walk.
KeptTree KeptTreeFromArchive(const ScanArchive& archive, uint64_t clusterSize);
