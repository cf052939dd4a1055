/*
 * Shares handed-on sub-folders between walking threads under one mutex and counts the threads
 * still walking, so the end of a walk can be seen. begin() counts the starting thread, next()
 * counts each taker, and finish() uncounts it. Per-thread clocks and the hungry and queued counts
 * are atomics, so they can be read without the lock.
 */
#include "scan/walk/WalkQueue.h"
#include "scan/walk/MonotonicClock.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>

WalkQueue::WalkQueue(int most)
    : m_most(std::max(most, 1)), m_clocks(std::make_unique<ThreadClock[]>(static_cast<size_t>(m_most)))
{
}

void WalkQueue::enter(int thread)
{
    if (thread >= 0 && thread < m_most)
        m_clocks[thread].id.store(static_cast<pid_t>(::gettid()), std::memory_order_relaxed);
}

pid_t WalkQueue::threadId(int thread) const
{
    return thread >= 0 && thread < m_most ? m_clocks[thread].id.load(std::memory_order_relaxed) : 0;
}

int64_t WalkQueue::waited(int thread, int64_t now) const
{
    if (thread < 0 || thread >= m_most)
        return 0;
    const ThreadClock& clock = m_clocks[thread];
    const int64_t since = clock.waitingSince.load(std::memory_order_relaxed);
    // A wait in progress is counted up to `now`; waitingSince 0 means no wait is open.
    return clock.waited.load(std::memory_order_relaxed) + (since != 0 && now > since ? now - since : 0);
}

void WalkQueue::setActive(int threads)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Threads numbered at or above the count park on m_resume; waking them all lets each check
        // the new count again.
        m_active.store(std::clamp(threads, 1, m_most), std::memory_order_relaxed);
    }
    m_resume.notify_all();
}

// Waits on `condition`, the time counted as the thread's waiting.
void WalkQueue::wait(std::unique_lock<std::mutex>& lock, int thread, std::condition_variable& condition)
{
    if (thread < 0 || thread >= m_most) {
        condition.wait(lock);
        return;
    }
    ThreadClock& clock = m_clocks[thread];
    const int64_t since = monotonicNow();
    clock.waitingSince.store(since, std::memory_order_relaxed);
    condition.wait(lock);
    clock.waited.fetch_add(monotonicNow() - since, std::memory_order_relaxed);
    clock.waitingSince.store(0, std::memory_order_relaxed);
}

void WalkQueue::give(WalkTask task)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        try {
            // If the push fails, nobody will ever take the task, so its descriptor is closed here.
            m_tasks.push_back(std::move(task));
        } catch (...) {
            ::close(task.fd);
            throw;
        }
        // Mirrors the queue size for wantsWork(), which reads it without the lock.
        m_queued.store(static_cast<int>(m_tasks.size()), std::memory_order_relaxed);
    }
    m_changed.notify_one();
}

void WalkQueue::abandon(std::exception_ptr failure)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first failure is kept; later ones just stop the walk.
    if (!m_failure)
        m_failure = std::move(failure);
    m_abandoned.store(true, std::memory_order_relaxed);
}

void WalkQueue::rethrowFailure() const
{
    std::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        failure = m_failure;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void WalkQueue::begin()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_total = {};
    // The starting thread counts as walking until its own finish().
    m_walking = 1;
}

void WalkQueue::finish(const FolderSums& sums)
{
    bool done = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_total += sums;
        --m_walking;
        // The walk ends only when nothing is queued and no thread is walking; a task still walking
        // may yet give() more.
        done = m_walking == 0 && m_tasks.empty();
    }
    if (done)
        m_changed.notify_all(); // the thread that began the walk may be waiting
}

bool WalkQueue::next(WalkTask& task, bool untilDone, int thread)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_stopping)
            return false;
        // Thread 0 never parks; others beyond active() wait on m_resume until setActive() or
        // stop().
        if (thread > 0 && thread >= m_active.load(std::memory_order_relaxed)) {
            // Not wanted for now: takes nothing, hungry for nothing. A wake-up
            // for a task may have come here (the count fell while this thread
            // waited for work): it goes on to a thread that walks.
            if (!m_tasks.empty())
                m_changed.notify_one();
            wait(lock, thread, m_resume);
            continue;
        }
        if (!m_tasks.empty()) {
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_queued.store(static_cast<int>(m_tasks.size()), std::memory_order_relaxed);
            // The taker counts as walking until it calls finish() for this task.
            ++m_walking;
            return true;
        }
        // With untilDone, an empty queue with nobody walking means the walk is over; otherwise the
        // thread waits on m_changed.
        if (untilDone && m_walking == 0)
            return false;
        // While counted as hungry, this thread makes wantsWork() ask walkers to share.
        m_hungry.fetch_add(1, std::memory_order_relaxed);
        wait(lock, thread, m_changed);
        m_hungry.fetch_sub(1, std::memory_order_relaxed);
    }
}

FolderSums WalkQueue::total() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_total;
}

void WalkQueue::stop()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        // Queued descriptors are closed here, since no thread will take their tasks.
        for (const WalkTask& task : m_tasks)
            ::close(task.fd);
        m_tasks.clear();
        m_queued.store(0, std::memory_order_relaxed);
    }
    m_changed.notify_all();
    m_resume.notify_all();
}
