#pragma once

#include "scan/index/FolderSums.h"
#include "scan/index/UnreadFolders.h"
#include "scan/walk/ScanCounters.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <unordered_set>
#include <vector>

class ExcludePatterns;
class FolderRecords;
class HardLinkSet;
class WalkQueue;
class WalkVisitor;
struct WalkTask;
struct WalkPart;

// One thread's depth-first walk of a folder's subtree, kept as a stack of open
// directories (no recursion, no paths). It sums files and hands sub-folders to
// other threads whenever the queue says some are waiting for work.
//
// - Each folder is read whole with getdents64 into one buffer and every entry
//   is looked at with fstatat relative to the folder's descriptor.
// - Symbolic links are never followed: a link counts as a file of its own size.
// - Folders of another file system and folders that are one of their own
//   ancestors (a bind mount of a parent) are not entered.
// - A file with several links counts once per walk (the shared HardLinkSet).
// - Unreadable folders add nothing but are noted (unread()): folders that cannot
//   be opened or listed, and folders with entries that cannot be looked at.
//   Entries that vanish meanwhile are skipped without a note.
// - Out of descriptors, a stack closes levels it can reopen later and tries
//   again; a folder it still cannot open is noted as unread.
// - No depth limit: at most maxOpen descriptors stay open; the levels between the
//   task's folder and the deepest ones are closed and reopened when the walk
//   comes back to them.
// - The walk ends early, leaving the rest, once the queue says it is stopped
//   (asked before every listing batch and between folders). A failure (out of
//   memory) closes every descriptor the walk holds and is thrown on.
class WalkStack {
public:
    // device: the scanned folder's file system; maxOpen: descriptors this stack
    // may keep open (at least 3).
    WalkStack(uint64_t clusterSize, dev_t device, int maxOpen, HardLinkSet& hardLinks, WalkQueue& queue);
    ~WalkStack();
    WalkStack(const WalkStack&) = delete;
    WalkStack& operator=(const WalkStack&) = delete;

    // Walks the task's folder (and closes its descriptor); returns the sums of
    // what this thread walked, without the sub-folders it handed on.
    FolderSums walk(WalkTask task);

    // Tells `visitor` (or nobody: null) of every entry from now on, a task's
    // folder first, between the visitor's beginPart() and endPart() when the
    // task carries a part. Sub-folders are handed on only as parts it gives.
    void setVisitor(WalkVisitor* visitor) { m_visitor = visitor; }

    // Leaves out what `excludes` (not owned; null or empty: nothing) matches:
    // such an entry is not walked, adds nothing and is counted (excluded()).
    void setExcludes(const ExcludePatterns* excludes);
    // Entries left out since the last takeExcluded().
    uint64_t takeExcluded() { const uint64_t taken = m_excluded; m_excluded = 0; return taken; }

    // Notes every folder this stack enters, with its own files, in `records`
    // (not owned; null: nothing is noted), for the scan index.
    void setRecords(FolderRecords* records) { m_records = records; }

    // The folders this stack could not read since the last takeUnread().
    UnreadFolders takeUnread() { UnreadFolders taken = std::move(m_unread); m_unread.clear(); return taken; }

    // Adds what this stack reaches and sums to `counters` (not owned; null:
    // nothing is counted), a batch at a time and whatever is left at the end
    // of each task. Call between tasks.
    void setCounters(ScanCounters* counters) { m_counted.setCounters(counters); }

    // Sub-folders this stack has handed to other threads so far.
    uint64_t shared() const { return m_shared; }

    // Folders deeper than this below the scanned folder are never handed on, so
    // the ancestors a task carries stay short.
    static constexpr size_t maxSharedDepth = 64;

private:
    // A sub-folder taken from a level's pending ones for another thread: its
    // part, or (null) the one that could not be opened, told as unread.
    struct HandedOff {
        WalkPart* part = nullptr;
        size_t offset = 0;     // in the level's pending
        bool seen = false;     // without a part: `st` holds what it is
        int error = 0;         // without a part: why it could not be opened
        struct stat st {};
    };
    struct Frame {
        int fd = -1;
        ino_t inode = 0;
        std::string pending;     // sub-folders still to walk: [inode][name]\0 ([stat] with a visitor) ...
        size_t next = 0;         // offset of the next pending entry
        size_t left = 0;         // pending entries not taken yet
        size_t nameInParent = 0; // offset of this folder's entry in the parent's pending
        uint64_t record = ~uint64_t{0}; // its FolderRecords id, when recording
        // With a visitor: sub-folders handed on from here, in order, told when
        // the walk is back here.
        std::vector<HandedOff> handedOff;
    };

    void push(int fd, ino_t inode, size_t nameInParent);
    void closeAll();
    void pop();
    void readTop();
    void visitPending(const Frame& parent, size_t offset, int fd, int openError);
    void visitEntered(int fd, const char* name);
    void placeHandedOff(Frame& frame);
    void leaveOpenFolders();
    bool reopen(size_t index, int childFd);
    void share();
    int openPending(size_t index, ino_t& inode, size_t& offset, const char*& name);
    int openIn(size_t index, const char* name);
    bool closeShallowest(size_t keep);
    std::string pathOf(size_t index) const;
    void noteUnread(size_t index, const char* child, int error);
    void recordUnread(size_t index, const char* child, ino_t inode, int error);
    static const char* pendingName(const Frame& parent, size_t offset);
    bool leftOut(const Frame& frame, const char* name, const struct stat& st);

    uint64_t m_clusterSize;
    dev_t m_device;
    size_t m_maxOpen;
    HardLinkSet& m_hardLinks;
    WalkQueue& m_queue;

    FolderSums m_sums;
    std::vector<ino_t> m_base;  // the ancestors of the task's folder
    std::vector<Frame> m_frames; // m_frames[0] is the task's folder, always open
    size_t m_depth = 0;
    size_t m_lowestOpen = 1; // frames [1, m_lowestOpen) are closed, [m_lowestOpen, m_depth) open
    std::unordered_set<ino_t> m_ancestors;
    std::vector<char> m_buffer;
    std::string m_basePath; // the task's folder, relative to the scanned folder
    UnreadFolders m_unread;
    uint64_t m_shared = 0;
    bool m_keepFolders = false; // the visitor takes no more parts in this task
    WalkVisitor* m_visitor = nullptr; // not owned
    FolderRecords* m_records = nullptr; // not owned
    const ExcludePatterns* m_excludes = nullptr; // not owned; null when nothing is left out
    uint64_t m_excluded = 0;
    // With patterns that match paths: the top folder's path relative to the
    // scanned folder (m_pathLength bytes), then the name being matched.
    std::string m_path;
    size_t m_pathLength = 0;
    uint64_t m_taskParent = ~uint64_t{0}; // the record of the task's parent folder
    CounterBatch m_counted; // what this stack reached and summed, not yet added to the scan's counters
};
