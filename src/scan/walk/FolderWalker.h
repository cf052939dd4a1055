#pragma once

#include "scan/index/FolderSums.h"
#include "scan/walk/HardLinkSet.h"
#include "scan/walk/WalkQueue.h"
#include "scan/walk/WalkStack.h"
#include "scan/walk/WalkThreadTuner.h"

#include <sys/types.h>

#include <atomic>
class ExcludePatterns;
class ScanCounters;
class ScanRecording;
class WalkVisitor;

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Sums the files of a sub-folder's whole subtree, with a few threads sharing the
// sub-folders of one walk. The walk keeps sums, not a tree: its memory follows
// the depth of the folder and the names of the sub-folders still to visit,
// never the number of files. See WalkStack for what is counted and what is not;
// the sums do not depend on the number of threads.
//
// sumFolder() is called from one thread (the scanning one), which walks too and
// returns once every thread is done with that sub-folder: nothing of one walk
// overlaps the next. The helper threads start and end with the walker.
class FolderWalker {
public:
    // device: the file system of the scanned folder; rootInode: the scanned folder
    // itself; threads: walking threads, the calling one included; cancel: when
    // set (from any thread), every walk ends within a listing batch and sums
    // only what it had read (may be null); mostThreads: when above `threads`,
    // the walker adds threads up to that many while its threads wait on the
    // storage, and lets them rest again once they do not (WalkThreadTuner).
    FolderWalker(uint64_t clusterSize, dev_t device, ino_t rootInode, int threads = 1,
                 const std::atomic<bool>* cancel = nullptr, int mostThreads = 0);
    ~FolderWalker();
    FolderWalker(const FolderWalker&) = delete;
    FolderWalker& operator=(const FolderWalker&) = delete;

    // The sums of the folder `name` (inode `inode`) inside the open folder `parentFd`.
    // A failure of any walking thread (out of memory) ends the walk and is
    // thrown here, once every thread has left it.
    FolderSums sumFolder(int parentFd, const char* name, ino_t inode);
    // The folders the last sumFolder() could not read, named from `name` down.
    const UnreadFolders& unread() const { return m_unread; }
    // The entries the last sumFolder() left out (see setExcludes); a folder
    // left out counts once, what it holds not at all.
    uint64_t excluded() const { return m_excluded; }

    // Leaves out what `excludes` (not owned; outlives the walks; null: nothing)
    // matches below the folders summed. Call between walks.
    void setExcludes(const ExcludePatterns* excludes);

    // Tells `visitor` (not owned; null: nobody) of every entry that sumFolder()
    // meets, the sub-folder itself first; each helper thread tells the visitor's
    // threadVisitor(). A visitor without them keeps the walk on one thread.
    // Call between walks.
    void setVisitor(WalkVisitor* visitor);

    // Records every folder the walks enter in `recording` (not owned; outlives
    // the walks), as folders of the scanned one, whose record is `rootRecord`.
    // Each thread records apart: no lock per folder.
    void setRecording(ScanRecording* recording, uint64_t rootRecord);

    // Adds what every walking thread reaches and sums to `counters` (not
    // owned; outlives the walks; null: nothing is counted), in batches.
    // Call between walks.
    void setCounters(ScanCounters* counters);

    // Walking threads started, the calling one included; fewer than asked when
    // the process may not open enough descriptors for more.
    int threads() const { return m_threads.load(); }
    // Descriptors each walking thread keeps open at most.
    int openPerThread() const { return m_openPerThread; }
    // Sub-folders handed from one thread to another so far.
    uint64_t sharedFolders() const;

    // Descriptors one walking thread keeps open at most, whatever the limit.
    static constexpr int maxOpenDescriptors = 48;
    // Helper threads of every walker of the process that have not ended yet.
    static int runningHelpers();

private:
    void startHelpers(int threads);
    void useThreads(int threads);
    void helperLoop(WalkStack* stack, int number);
    void runTask(WalkStack& stack, WalkTask&& task);

    uint64_t m_clusterSize;
    dev_t m_device;
    ino_t m_rootInode;
    int m_mostThreads;
    std::atomic<int> m_threads{1};
    int m_openPerThread;
    HardLinkSet m_hardLinks;
    UnreadFolders m_unread;
    uint64_t m_excluded = 0;
    const ExcludePatterns* m_excludes = nullptr; // guarded by m_helpersMutex while the tuner runs
    WalkQueue m_queue;
    std::unique_ptr<WalkStack> m_stack; // the calling thread's
    mutable std::mutex m_helpersMutex;  // guards the two below: the tuner adds helpers
    std::vector<std::unique_ptr<WalkStack>> m_helperStacks;
    std::vector<std::thread> m_helpers;
    std::unique_ptr<WalkThreadTuner> m_tuner; // null: the count stays
    WalkVisitor* m_visitor = nullptr; // guarded by m_helpersMutex while the tuner runs
    std::atomic<bool> m_oneThread{false};
    ScanRecording* m_recording = nullptr;
    ScanCounters* m_counters = nullptr; // guarded by m_helpersMutex while the tuner runs
    uint64_t m_rootRecord = ~uint64_t{0};
};
