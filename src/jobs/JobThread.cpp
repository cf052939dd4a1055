/*
 * Runs job work on threads that delete themselves once finished, counting them under one mutex so
 * a caller can wait for all to end, and hands status texts from a job's thread to its owner's
 * thread. JobState keeps only the latest text; RunningJob's timer takes it every takeInterval and
 * passes it to the status callback. Calling stop sets the job's cancel flag and detaches its
 * watcher from the owner.
 */
#include "jobs/JobThread.h"

#include <QFutureWatcherBase>
#include <QThread>
#include <QTimer>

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
        // Counted before the thread exists, so WaitForJobThreads never sees zero while one is
        // starting.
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
    // A thread that never started sends no finished signal, so deleteLater never runs: it is
    // deleted here and its count undone.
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
    // False when threads still run at the timeout.
    return threadsEnded.wait_for(lock, std::chrono::milliseconds(milliseconds), [] { return threadsRunning == 0; });
}

RunningJob::RunningJob(QObject* owner, std::function<void(const QString&)> status)
    : m_owner(owner), m_status(std::move(status)), m_timer(new QTimer(owner))
{
    m_timer->setInterval(JobState::takeInterval);
    QObject::connect(m_timer, &QTimer::timeout, owner, [this] { takeStatus(); });
}

void RunningJob::watch(std::shared_ptr<JobState> state, QFutureWatcherBase* watcher)
{
    m_state = std::move(state);
    m_watcher = watcher;
    m_timer->start();
}

bool RunningJob::stop()
{
    if (m_state)
        m_state->cancel.store(true);
    m_state.reset();
    m_timer->stop();
    if (!m_watcher)
        return false;
    // Cuts every connection from the watcher to the owner, so a later finished signal reaches no
    // handler.
    m_watcher->disconnect(m_owner);
    m_watcher->deleteLater();
    m_watcher = nullptr;
    return true;
}

void RunningJob::takeStatus()
{
    QString text;
    if (m_state && m_state->take(text))
        m_status(text);
}
