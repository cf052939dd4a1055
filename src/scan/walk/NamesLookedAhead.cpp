#include "scan/walk/NamesLookedAhead.h"

#include <fcntl.h>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr size_t runNames = 256; // names per run
constexpr size_t windowRuns = 8; // runs in the window: about 300 KB of stat buffers

struct Run {
    ListedName names[runNames];
    struct stat stats[runNames];
    int errors[runNames];
    size_t count = 0;
    bool looked = false; // guarded by the window's mutex
};

void lookAt(int folderFd, Run& run)
{
    for (size_t i = 0; i < run.count; ++i)
        run.errors[i] = ::fstatat(folderFd, run.names[i].name, &run.stats[i], AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) == 0
                            ? 0
                            : errno;
}

class Window {
public:
    Window(ListedNames& names, int folderFd, const std::function<bool()>& listMore)
        : m_reader(names)
        , m_listMore(listMore)
        , m_fd(folderFd)
        , m_runs(new Run[windowRuns])
    {
    }

    // Fills the free slots with the next runs of names, reading more of the
    // listing when the names run out. Each run is handed to the other thread
    // as soon as it is full. Calling thread only.
    void fill()
    {
        while (m_filled - m_visited < windowRuns && !m_readerDone) {
            Run& run = m_runs[m_filled % windowRuns];
            run.count = 0;
            while (run.count < runNames) {
                if (m_reader.next(run.names[run.count])) {
                    ++run.count;
                } else if (m_listDone || !m_listMore || !m_listMore()) {
                    m_listDone = true;
                    break;
                }
            }
            if (run.count < runNames)
                m_readerDone = true; // names and listing both ran out
            if (run.count == 0)
                break;
            run.looked = false;
            ++m_filled;
            const std::lock_guard lock(m_mutex);
            m_published = m_filled;
            m_changed.notify_all();
        }
    }

    // The second thread: looks at runs until told to stop.
    void help()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || m_taken < m_published; });
            if (m_stop)
                return;
            lookAtNext(lock);
        }
    }

    // Visits the runs in order. Calling thread only.
    bool visitAll(const std::function<bool()>& cancelled,
                  const std::function<bool(const ListedName*, const struct stat*, const int*, size_t)>& visitRun)
    {
        fill();
        while (m_visited < m_filled) {
            if (cancelled())
                return false;
            Run& run = m_runs[m_visited % windowRuns];
            {
                std::unique_lock lock(m_mutex);
                while (!run.looked) {
                    if (m_taken < m_published)
                        lookAtNext(lock); // rather than wait for the other thread
                    else
                        m_changed.wait(lock);
                }
            }
            if (!visitRun(run.names, run.stats, run.errors, run.count))
                return false;
            ++m_visited;
            fill();
        }
        return true;
    }

    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
    }

private:
    // Takes the next run nobody has taken and looks at it, the lock released
    // meanwhile.
    void lookAtNext(std::unique_lock<std::mutex>& lock)
    {
        Run& run = m_runs[m_taken % windowRuns];
        ++m_taken;
        lock.unlock();
        lookAt(m_fd, run);
        lock.lock();
        run.looked = true;
        m_changed.notify_all();
    }

    ListedNames::Reader m_reader;
    const std::function<bool()>& m_listMore;
    bool m_listDone = false;
    const int m_fd;
    std::unique_ptr<Run[]> m_runs;
    bool m_readerDone = false;
    size_t m_filled = 0;  // runs filled, by the calling thread
    size_t m_visited = 0; // runs visited, by the calling thread

    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_published = 0; // runs filled, as the other thread sees them
    size_t m_taken = 0;     // runs taken to be looked at
    bool m_stop = false;
};

} // namespace

bool LookAtNamesAhead(ListedNames& names, int folderFd, const std::function<bool()>& cancelled,
                      const std::function<bool(const ListedName*, const struct stat*, const int*, size_t)>& visitRun,
                      const std::function<bool()>& listMore)
{
    Window window(names, folderFd, listMore);
    std::thread helper;
    try {
        helper = std::thread(&Window::help, &window);
    } catch (const std::system_error&) {
        // No thread to be had: this one looks at every run itself.
    }
    bool done = false;
    try {
        done = window.visitAll(cancelled, visitRun);
    } catch (...) {
        window.stop();
        if (helper.joinable())
            helper.join();
        throw;
    }
    window.stop();
    if (helper.joinable())
        helper.join();
    return done;
}
