#include "jobs/BackgroundJob.h"

#include <QFutureWatcher>
#include <QPromise>

#include <mutex>
#include <new>

namespace {

// The outcome the job's thread hands to the window's. The promise's end
// orders the two already, but inside Qt, where a race detector cannot see
// it: the lock says the same in a way it can.
struct HandedOutcome {
    std::mutex lock;
    JobOutcome outcome;

    void set(JobOutcome&& ended)
    {
        const std::lock_guard<std::mutex> held(lock);
        outcome = std::move(ended);
    }
    JobOutcome take()
    {
        const std::lock_guard<std::mutex> held(lock);
        return std::move(outcome);
    }
};

} // namespace

BackgroundJob::BackgroundJob(QObject* parent)
    : QObject(parent), m_running(this, [this](const QString& text) { Q_EMIT status(text); })
{
}

BackgroundJob::~BackgroundJob()
{
    cancel();
}

void BackgroundJob::start(Work work)
{
    m_running.stop();
    auto state = std::make_shared<JobState>();
    auto outcome = std::make_shared<HandedOutcome>();
    // Set by the thread as its last step; a job that never ran leaves it unset.
    outcome->outcome.failed = true;
    outcome->outcome.outOfMemory = true;
    auto promise = std::make_shared<QPromise<void>>();

    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, outcome] {
        if (!m_running.isWatching(watcher))
            return;
        m_running.takeStatus();
        m_running.stop();
        Q_EMIT finished(outcome->take());
    });
    watcher->setFuture(promise->future());
    m_running.watch(state, watcher);
    promise->start();

    // Without a thread the promise goes unfinished with the work, which
    // finishes it: the outcome says out of memory.
    StartJobThread([promise, work = std::move(work), state, outcome]() mutable {
        JobOutcome ended;
        try {
            work(*state);
        } catch (const std::bad_alloc&) {
            ended.failed = true;
            ended.outOfMemory = true;
        } catch (const std::exception& e) {
            ended.failed = true;
            try {
                ended.error = QString::fromLocal8Bit(e.what());
            } catch (...) {
                ended.outOfMemory = true;
            }
        } catch (...) {
            ended.failed = true;
        }
        work = nullptr; // what the work holds goes before its end is told
        outcome->set(std::move(ended));
        promise->finish();
    });
}

bool BackgroundJob::cancel()
{
    return m_running.stop();
}
