#pragma once

#include "scan/index/FolderSums.h"

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct WalkPart;

// A folder handed from one walking thread to another: open already, so the
// thread that takes it needs no path.
struct WalkTask {
    int fd = -1;                 // the folder; whoever takes the task closes it
    ino_t inode = 0;             // the folder's own inode
    std::vector<ino_t> ancestors; // from the scanned folder down to the folder's parent
    std::string path;            // relative to the scanned folder: named where it cannot be read
    uint64_t parentRecord = ~uint64_t{0}; // the parent folder's FolderRecords id, when the scan records
    WalkPart* part = nullptr;    // with a visitor: the part the folder's visits belong to (null: the caller's)
};

// The small queue through which walking threads share the sub-folders of one
// walk, and the count that tells when the walk is over: the queue is empty and
// no thread is walking.
//
// The thread that starts a walk calls begin(), walks, finish()es, then takes
// tasks with next(task, true) until it returns false: everything is summed.
// Helper threads loop on next(task, false) until stop().
//
// Each walking thread has a number, the starting one 0: only the first
// active() of them take tasks, the others wait until the count grows again.
// The queue keeps the time each thread has waited, for whoever tunes the count.
class WalkQueue {
public:
    // Threads that may ever walk, numbers 0 to most - 1; call before any walks.
    explicit WalkQueue(int most = 1);

    // True while more threads wait for work than tasks wait for a thread. Cheap
    // enough to ask between any two folders; a hint, not a promise.
    bool wantsWork() const noexcept
    {
        return m_hungry.load(std::memory_order_relaxed) > m_queued.load(std::memory_order_relaxed);
    }

    // True once the walk is to end early: the caller's cancel flag is set, or a
    // walking thread failed. Walking threads ask between folders and between
    // listing batches, and leave what is left.
    bool stopped() const noexcept
    {
        return m_abandoned.load(std::memory_order_relaxed)
            || (m_cancel && m_cancel->load(std::memory_order_relaxed));
    }
    // The flag that cancels every walk of this queue (may be null); set before
    // any thread walks.
    void setCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    // Keeps the first failure of a walking thread and stops the walk.
    void abandon(std::exception_ptr failure);
    // Throws the failure kept by abandon(), if any.
    void rethrowFailure() const;

    // Hands a sub-folder on; its descriptor is closed if that fails.
    void give(WalkTask task);

    // The calling thread starts a walk and counts as walking.
    void begin();
    // Adds the sums of a finished task (or of the starting thread's own part).
    void finish(const FolderSums& sums);
    // Waits for a task and counts the caller (thread number `thread`) as walking.
    // Returns false on stop(), and, with untilDone, as soon as the walk is over.
    bool next(WalkTask& task, bool untilDone, int thread = 0);

    // Lets the threads numbered below `threads` take tasks (at least one).
    void setActive(int threads);
    int active() const noexcept { return m_active.load(std::memory_order_relaxed); }

    // Thread number `thread` is the calling thread: its kernel thread id is kept.
    void enter(int thread);
    // The kernel thread id of thread number `thread`; 0 before it entered.
    pid_t threadId(int thread) const;
    // Nanoseconds thread number `thread` has waited in next() so far, counted
    // up to `now` (CLOCK_MONOTONIC) when it is waiting still.
    int64_t waited(int thread, int64_t now) const;
    // The sums of the walk, once next(task, true) has returned false.
    FolderSums total() const;
    // Ends every next(); closes the descriptors of tasks nobody took.
    void stop();

private:
    struct ThreadClock {
        std::atomic<pid_t> id{0};
        std::atomic<int64_t> waited{0};       // ns, finished waits
        std::atomic<int64_t> waitingSince{0}; // CLOCK_MONOTONIC ns; 0: not waiting
    };
    void wait(std::unique_lock<std::mutex>& lock, int thread, std::condition_variable& condition);

    int m_most;
    std::unique_ptr<ThreadClock[]> m_clocks;
    std::atomic<int> m_active{1};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed; // tasks, the end of a walk, stop()
    std::condition_variable m_resume;  // threads beyond active(): the count grew, stop()
    std::deque<WalkTask> m_tasks;
    std::atomic<int> m_hungry{0}; // threads waiting in next()
    std::atomic<int> m_queued{0}; // m_tasks.size(), readable without the lock
    int m_walking = 0;
    bool m_stopping = false;
    FolderSums m_total;
    const std::atomic<bool>* m_cancel = nullptr;
    std::atomic<bool> m_abandoned{false};
    std::exception_ptr m_failure;
};
