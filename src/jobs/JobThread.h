#pragma once

#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>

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
