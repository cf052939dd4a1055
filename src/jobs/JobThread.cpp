#include "jobs/JobThread.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

std::mutex threadsMutex;
std::condition_variable threadsEnded;
int threadsRunning = 0;

void threadEnded()
{
    const std::lock_guard<std::mutex> lock(threadsMutex);
    --threadsRunning;
    threadsEnded.notify_all();
}

} // namespace

void JobState::post(const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_text = text;
    m_fresh = true;
}

bool JobState::take(QString& text)
{
    QMutexLocker lock(&m_mutex);
    if (!m_fresh)
        return false;
    text = std::move(m_text);
    m_text = QString();
    m_fresh = false;
    return true;
}

bool StartJobThread(std::function<void()> work)
{
    {
        const std::lock_guard<std::mutex> lock(threadsMutex);
        ++threadsRunning;
    }
    auto owned = std::make_shared<std::function<void()>>(std::move(work));
    QThread* thread = QThread::create([owned]() mutable {
        (*owned)();
        // Everything the work holds goes before the thread counts as ended.
        owned.reset();
        threadEnded();
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    if (!thread->isRunning() && !thread->isFinished()) {
        delete thread; // and with it the work, unrun
        threadEnded();
        return false;
    }
    return true;
}

int RunningJobThreads()
{
    const std::lock_guard<std::mutex> lock(threadsMutex);
    return threadsRunning;
}

bool WaitForJobThreads(int milliseconds)
{
    std::unique_lock<std::mutex> lock(threadsMutex);
    return threadsEnded.wait_for(lock, std::chrono::milliseconds(milliseconds), [] { return threadsRunning == 0; });
}
