#pragma once

#include "scan/DriveGeometry.h"
#include "report/FolderReport.h"
#include "jobs/JobThread.h"
#include "navigation/DriveList.h"
#include "scan/walk/ScanCounters.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QLocale>
#include <QObject>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

class KeptTree;
class QTimer;
class ScanIndex;

// What one selection asks of a job: the query of the drive that holds the
// folder, the node's sub-folders (when the tree has none yet) and the scan.
struct ScanJobInput {
    int level = 1;                // 1 for a drive, more for a folder
    bool loadSubfolders = false;  // the node has no child nodes yet
    QVector<DriveEntry> drives;   // the drives of the tree, to name the folder's own
    ScanRequest request;          // path, options, version reader
    DisplayUnit unit;             // of the report's sizes
    SortState sort;               // of the report's rows
    QLocale locale;               // the job formats with objects of its own
    // The sums of earlier scans: the scan records into it; with `fromIndex`, a
    // folder whose sub-folders it knows gets a report from it first (an
    // Indexed step), before the walk. Null: no index.
    std::shared_ptr<ScanIndex> index;
    bool fromIndex = false;
    // The walk also keeps every entry of the folder's subtree as a tree
    // (ScanJobStep::tree); one that takes more than `treeBudget` bytes keeps
    // its folders only (KeptFoldersOnly).
    bool keepTree = false;
    size_t treeBudget = SIZE_MAX;
    // Called on the job's thread just before the walk starts (tests hold it there).
    std::function<void()> beforeWalk;
    // What the walk counts as it goes (ScanRequest::counters); ScanJob::start
    // gives every job its own. Null: nothing is counted.
    std::shared_ptr<ScanCounters> counters;
};

// One result of a job, in the order the job produces them.
struct ScanJobStep {
    // Indexed: a report from the scan index, which the Scanned one follows.
    enum Kind { DriveQueried, SubfoldersListed, Indexed, Scanned, Cancelled, Failed };
    Kind kind = Failed;
    quint64 generation = 0;
    bool available = false;         // DriveQueried: the query succeeded
    DriveGeometry geometry;         // DriveQueried: the figures the scan uses
    QByteArray driveRoot;           // DriveQueried: the drive that holds the folder
    DriveType driveType = UnknownDrive; // DriveQueried: its kind
    QVector<QByteArray> subfolders; // SubfoldersListed: names in tree order
    ScanResult result;              // Indexed, Scanned
    // Scanned, when the input asked to keep the tree: the folder's whole
    // subtree (its root the folder); null when it could not be kept.
    std::shared_ptr<const KeptTree> tree;
    bool outOfMemory = false;       // Failed
    QString error;                  // Failed: what went wrong, for the user
};

// How far the current job has got: the latest status text and what its walk
// has counted so far, as of the last reading of its counters.
struct ScanJobProgress {
    QString reached;    // the latest status text ("Scanning ...")
    ScanFigures figures; // entries and bytes counted so far
    qint64 elapsedMs = 0; // since the job started, at that reading
};

// Runs the work of one selection at a time on a worker thread and hands its
// steps to the window on the window's thread, each with the generation of the
// job it belongs to. Starting a job or cancel() stops the one before: it is told
// to stop, and nothing it still produces reaches the window. The job keeps what
// it uses (its input, the cancel flag, the status text) to itself, so it may
// outlive this object; a walk stuck in the kernel holds only its own thread.
class ScanJob : public QObject {
    Q_OBJECT
public:
    explicit ScanJob(QObject* parent = nullptr);
    ~ScanJob() override;

    // Starts a job; returns its generation.
    quint64 start(ScanJobInput input);
    // Tells the running job to stop and drops what it would still deliver.
    // True when a job was running.
    bool cancel();
    // A job was started and has not delivered its last step nor been cancelled.
    bool isRunning() const { return m_running.isRunning(); }
    quint64 generation() const { return m_generation; }
    // Every job started from now on keeps its scan's tree, within `budget`
    // bytes (ScanJobInput::keepTree, treeBudget).
    void setKeepTrees(bool keep, size_t budget = SIZE_MAX)
    {
        m_keepTrees = keep;
        m_treeBudget = budget;
    }

    // Job threads of the process that have not ended, cancelled ones included.
    static int runningJobs();
    // Waits up to `milliseconds` for every job thread to end; true when none is left.
    static bool waitForJobs(int milliseconds);

Q_SIGNALS:
    // A step of the current job (never one of an older generation).
    void step(const ScanJobStep& step);
    // The current job's progress: with each new status text of the job (at
    // most once a frame; the figures of the last reading), and with fresh
    // figures every countsInterval milliseconds once the job has told a
    // status text. Never after the job's last step.
    void progress(const ScanJobProgress& progress);

public:
    // Milliseconds between two readings of a job's counters.
    static constexpr int countsInterval = 250;

private:
    void deliver(QFutureWatcher<ScanJobStep>* watcher, int index);
    void takeStatus(const QString& text);
    void readCounts();
    void stopCounting();

    quint64 m_generation = 0;
    bool m_keepTrees = false;
    size_t m_treeBudget = SIZE_MAX;
    RunningJob m_running; // the current job
    // What the current job's walk counts; the job's thread holds it as long.
    std::shared_ptr<ScanCounters> m_counters;
    QElapsedTimer m_clock;   // since the current job started
    QTimer* m_countsTimer;   // reads m_counters while the job runs
    ScanJobProgress m_progress; // the current job's, as last told
};

Q_DECLARE_METATYPE(ScanJobStep)
