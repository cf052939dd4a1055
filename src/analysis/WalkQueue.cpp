/*
 * Shares folder tasks between walker threads under one mutex. give queues a task and next hands it
 * out, counting it in m_walking until finish adds its sums to the total. begin must run first: it
 * clears the total and counts the starting thread as one walker. The walk is over once m_walking
 * is zero and nothing is queued. stop closes queued descriptors and releases every waiter, and
 * abandon keeps only the first failure.
 */
#include "analysis/WalkQueue.h"

#include <unistd.h>

void WalkQueue::give(WalkTask task)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // If the push throws, the queue never owned the descriptor, so it is closed here before
        // rethrowing.
        try {
            m_tasks.push_back(std::move(task));
        } catch (...) {
            ::close(task.fd);
            throw;
        }
        // Mirrored in an atomic so it can be read without taking the lock.
        m_queued.store(static_cast<int>(m_tasks.size()), std::memory_order_relaxed);
    }
    m_changed.notify_one();
}

void WalkQueue::abandon(std::exception_ptr failure)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Only the first failure is kept; later ones are dropped.
    if (!m_failure)
        m_failure = std::move(failure);
    m_abandoned.store(true, std::memory_order_relaxed);
}

void WalkQueue::rethrowFailure() const
{
    // Copied under the lock and rethrown after it is released.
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
    // The starting thread counts as walking, so next with untilDone cannot report the end before
    // that thread has queued anything.
    m_walking = 1;
}

void WalkQueue::finish(const FolderSums& sums)
{
    bool done = false;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_total += sums;
        --m_walking;
        // Example: the last walker finishes with an empty queue, so m_walking drops to 0 and done
        // is true.
        done = m_walking == 0 && m_tasks.empty();
    }
    if (done)
        m_changed.notify_all(); // the thread that began the walk may be waiting
}

bool WalkQueue::next(WalkTask& task, bool untilDone)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_stopping)
            return false;
        if (!m_tasks.empty()) {
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_queued.store(static_cast<int>(m_tasks.size()), std::memory_order_relaxed);
            ++m_walking;
            return true;
        }
        // With untilDone, an empty queue and no walker means no task can still be given, so
        // waiting ends.
        if (untilDone && m_walking == 0)
            return false;
        // Counts the threads blocked here, readable without the lock.
        m_hungry.fetch_add(1, std::memory_order_relaxed);
        // Woken by give (one thread), or by finish at the end and by stop (all); the loop checks
        // again after each wake.
        m_changed.wait(lock);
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
        for (const WalkTask& task : m_tasks)
            ::close(task.fd);
        m_tasks.clear();
        m_queued.store(0, std::memory_order_relaxed);
    }
    m_changed.notify_all();
}
