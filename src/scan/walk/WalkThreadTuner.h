#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WalkQueue;

// Watches the threads of one walk and sets how many of them walk: every few
// milliseconds it reads from the kernel how long each active thread ran and
// waited for a core, takes the time it waited for work from the queue, and
// asks TunedWalkThreads for the next count. Runs a thread of its own from
// construction to destruction; does nothing where the kernel keeps no such
// figures (see available()).
class WalkThreadTuner {
public:
    // Counts go from `least` to `most`; `apply` is called on the tuner's thread
    // with each new count and makes that many threads walk (it must not throw).
    WalkThreadTuner(WalkQueue& queue, int least, int most, std::function<void(int)> apply);
    ~WalkThreadTuner();
    WalkThreadTuner(const WalkThreadTuner&) = delete;
    WalkThreadTuner& operator=(const WalkThreadTuner&) = delete;

    // True when the kernel tells a thread's time on and waiting for a core
    // (/proc/<pid>/task/<tid>/schedstat).
    static bool available();

private:
    struct Times {
        int64_t running = 0; // ns
        int64_t ready = 0;   // ns
        int64_t waited = 0;  // ns
    };
    void run();
    void tune();
    bool read(int threads, int64_t now, std::vector<Times>& times) const;

    WalkQueue& m_queue;
    int m_least;
    int m_most;
    std::function<void(int)> m_apply;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
