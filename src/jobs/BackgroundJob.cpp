#include "jobs/BackgroundJob.h"

#include "jobs/JobThread.h"

#include <QPromise>
#include <QTimer>

#include <new>

BackgroundJob::BackgroundJob(QObject* parent) : QObject(parent), m_statusTimer(new QTimer(this))
{
    m_statusTimer->setInterval(JobState::takeInterval);
    connect(m_statusTimer, &QTimer::timeout, this, &BackgroundJob::takeStatus);
}

BackgroundJob::~BackgroundJob()
{
    cancel();
}

void BackgroundJob::start(Work work)
{
    stopCurrent();
    auto state = std::make_shared<JobState>();
    auto outcome = std::make_shared<JobOutcome>();
    // Set by the thread as its last step; a job that never ran leaves it unset.
    outcome->failed = true;
    outcome->outOfMemory = true;
    auto promise = std::make_shared<QPromise<void>>();

    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, outcome] {
        if (watcher != m_watcher)
            return;
        takeStatus();
        stopCurrent();
        Q_EMIT finished(*outcome);
    });
    watcher->setFuture(promise->future());
    m_watcher = watcher;
    m_state = state;
    promise->start();
    m_statusTimer->start();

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
        *outcome = std::move(ended);
        promise->finish();
    });
}

bool BackgroundJob::cancel()
{
    if (!m_watcher)
        return false;
    stopCurrent();
    return true;
}

void BackgroundJob::stopCurrent()
{
    if (m_state)
        m_state->cancel.store(true);
    m_state.reset();
    if (m_watcher) {
        m_watcher->disconnect(this);
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    m_statusTimer->stop();
}

void BackgroundJob::takeStatus()
{
    QString text;
    if (m_state && m_state->take(text))
        Q_EMIT status(text);
}
