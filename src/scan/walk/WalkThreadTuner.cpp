#include "scan/walk/WalkThreadTuner.h"
#include "scan/walk/MonotonicClock.h"

#include "scan/walk/WalkQueue.h"
#include "scan/walk/WalkThreads.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>

namespace {

// Long enough that the scheduler's figures, which lag by a time slice or so on
// a busy machine, say more than their error; short enough that a cold walk
// reaches its count within a tenth of a second.
constexpr auto period = std::chrono::milliseconds(50);
// The first stretch is shorter: a cold cache shows at once, while the first
// folders are read, and every stretch spent with the first few threads is
// walked at a fraction of the speed the disk allows.
constexpr auto firstPeriod = std::chrono::milliseconds(20);

// The time thread `tid` of this process has run and has waited for a core, in ns.
bool schedulerTimes(pid_t tid, int64_t& running, int64_t& ready)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", static_cast<int>(tid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[128];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    text[n] = '\0';
    long long run = 0, wait = 0;
    if (std::sscanf(text, "%lld %lld", &run, &wait) != 2)
        return false;
    running = run;
    ready = wait;
    return true;
}

} // namespace

bool WalkThreadTuner::available()
{
    int64_t running = 0, ready = 0;
    return schedulerTimes(static_cast<pid_t>(::gettid()), running, ready);
}

WalkThreadTuner::WalkThreadTuner(WalkQueue& queue, int least, int most, std::function<void(int)> apply)
    : m_queue(queue), m_least(least), m_most(most), m_apply(std::move(apply))
{
    if (most > least && available())
        m_thread = std::thread(&WalkThreadTuner::run, this);
}

WalkThreadTuner::~WalkThreadTuner()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

// The figures of threads [0, threads); false when a thread has not started yet
// or its figures cannot be read.
bool WalkThreadTuner::read(int threads, int64_t now, std::vector<Times>& times) const
{
    times.resize(static_cast<size_t>(threads));
    for (int i = 0; i < threads; ++i) {
        const pid_t tid = m_queue.threadId(i);
        Times& t = times[static_cast<size_t>(i)];
        if (tid == 0 || !schedulerTimes(tid, t.running, t.ready))
            return false;
        t.waited = m_queue.waited(i, now);
    }
    return true;
}

void WalkThreadTuner::run()
{
    try {
        tune();
    } catch (...) {
        // Out of memory for a few figures: the count stays as it is.
    }
}

void WalkThreadTuner::tune()
{
    std::vector<Times> before, after;
    int threads = m_queue.active();
    int64_t start = monotonicNow();
    bool valid = read(threads, start, before);
    bool grewBefore = false;
    std::unique_lock<std::mutex> lock(m_mutex);
    bool sampled = false; // until then, stretches are first ones (threads may not have started)
    while (!m_wake.wait_for(lock, sampled ? period : firstPeriod, [this] { return m_stopping; })) {
        lock.unlock();
        const int64_t now = monotonicNow();
        const bool readNow = read(threads, now, after);
        if (valid && readNow) {
            sampled = true;
            WalkSample sample;
            sample.threads = threads;
            sample.wall = static_cast<double>(now - start) * 1e-9;
            for (int i = 0; i < threads; ++i) {
                const Times& a = before[static_cast<size_t>(i)];
                const Times& b = after[static_cast<size_t>(i)];
                sample.running += static_cast<double>(b.running - a.running) * 1e-9;
                sample.ready += static_cast<double>(b.ready - a.ready) * 1e-9;
                sample.idle += static_cast<double>(b.waited - a.waited) * 1e-9;
            }
            int wanted = TunedWalkThreads(sample, m_least, m_most);
            // One stretch of waiting may be the error of the figures: the
            // count doubles on the second in a row. Threads blocked three
            // quarters of a stretch are no such error: it grows at once.
            const bool grow = wanted > threads;
            if (grow && !grewBefore && wanted < 4 * threads)
                wanted = threads;
            grewBefore = grow;
            if (wanted == threads) {
                before.swap(after);
                start = now;
                lock.lock();
                continue;
            }
            m_apply(wanted);
            threads = m_queue.active();
        }
        // A changed count starts a new stretch: threads that just started or
        // stopped have no whole stretch behind them.
        start = monotonicNow();
        valid = read(threads, start, before);
        lock.lock();
    }
}
