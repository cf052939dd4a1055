#pragma once

#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QFutureWatcherBase;
class QObject;
class QTimer;

// What work on a thread of its own shares with the window: the cancel flag and
// the latest status text, which the window takes when it gets to it.
class JobState {
public:
    std::atomic<bool> cancel{false};

    // Any thread: replaces the text not yet taken.
    void post(const QString& text);
    // The window's thread: the latest text, when one came since the last take.
    bool take(QString& text);

    // Milliseconds between two takes: one status text a frame at most.
    static constexpr int takeInterval = 16;

private:
    QMutex m_mutex;
    QString m_text;
    bool m_fresh = false;
};

// Starts `work` on a thread of its own, which nothing ever waits for: leaving
// the program does not wait for work stuck in the kernel (a network share that
// no longer answers). The thread counts as running (RunningJobThreads) until
// `work` has returned and been destroyed, with everything it captured. False
// when no thread could be had; `work` is then destroyed without running.
// `work` must not throw.
bool StartJobThread(std::function<void()> work);

// Job threads of the process that have not ended, cancelled ones included.
int RunningJobThreads();
// Waits up to `milliseconds` for every job thread to end; true when none is left.
bool WaitForJobThreads(int milliseconds);

// The owner's end of the work it runs now (ScanJob, BackgroundJob): the work's
// state, the watcher of its results, and the timer that takes its status texts
// once a frame and hands them to `status`. Lives on the owner's thread.
class RunningJob {
public:
    RunningJob(QObject* owner, std::function<void(const QString&)> status);

    // Watches new work; stop() the work before first.
    void watch(std::shared_ptr<JobState> state, QFutureWatcherBase* watcher);
    // Tells the work to stop and drops its watcher (deleted later) and what it
    // would still say. True when work was running.
    bool stop();
    bool isRunning() const { return m_watcher != nullptr; }
    bool isWatching(const QFutureWatcherBase* watcher) const { return watcher == m_watcher; }
    // Hands the latest status text not yet taken to `status`.
    void takeStatus();

private:
    QObject* m_owner;
    std::function<void(const QString&)> m_status;
    std::shared_ptr<JobState> m_state;
    QFutureWatcherBase* m_watcher = nullptr; // owned by m_owner
    QTimer* m_timer;                         // owned by m_owner
};
