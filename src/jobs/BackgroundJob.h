#pragma once

#include "jobs/JobThread.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>


// How work on a job's thread ended.
struct JobOutcome {
    bool failed = false;
    bool outOfMemory = false; // failed for want of memory (or of a thread)
    QString error;            // failed otherwise: what the exception said, if anything
};

// One piece of work on a thread of its own while the window goes on: its status
// texts come to the window at most once a frame, and its end comes once,
// through the window's event queue (finished). The work keeps what it uses to
// itself (it captures by value, or shared pointers), so that it may outlive
// this object and the window: what it produces is handed back through a shared
// object that the finished handler reads.
class BackgroundJob : public QObject {
    Q_OBJECT
public:
    // Runs on the job's thread. May post status texts to the state, and stops
    // early when the state's cancel flag is set. May throw: the exception ends
    // the work as a failure.
    using Work = std::function<void(JobState& state)>;

    explicit BackgroundJob(QObject* parent = nullptr);
    ~BackgroundJob() override; // cancels

    // Starts `work`, cancelling the work started before.
    void start(Work work);
    // Tells the running work to stop; nothing of it is delivered any more.
    // True when work was running.
    bool cancel();
    bool isRunning() const { return m_running.isRunning(); }

Q_SIGNALS:
    // The latest status text of the running work.
    void status(const QString& text);
    // The work has ended (after its last status text); not after cancel().
    void finished(const JobOutcome& outcome);

private:
    RunningJob m_running;
};

Q_DECLARE_METATYPE(JobOutcome)
