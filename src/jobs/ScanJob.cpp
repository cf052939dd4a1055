#include "jobs/ScanJob.h"

#include "scan/IndexedListing.h"
#include "format/LocaleFormat.h"
#include "scan/index/ScanIndex.h"
#include "version/Version.h"
#include "jobs/JobThread.h"
#include "navigation/FolderDrive.h"
#include "navigation/ScanProgressText.h"
#include "navigation/Subfolders.h"
#include "tree/KeptTreeBuilder.h"

#include <QCollator>
#include <QPromise>
#include <QTimer>

#include <atomic>
#include <new>

namespace {

class JobSteps {
public:
    JobSteps(QPromise<ScanJobStep>& promise, quint64 generation) : m_promise(promise), m_generation(generation) {}
    void add(ScanJobStep&& step)
    {
        step.generation = m_generation;
        m_promise.addResult(std::move(step), m_index++);
    }
    void add(ScanJobStep::Kind kind)
    {
        ScanJobStep step;
        step.kind = kind;
        add(std::move(step));
    }

private:
    QPromise<ScanJobStep>& m_promise;
    quint64 m_generation;
    int m_index = 0;
};

void work(JobSteps& steps, ScanJobInput& input, JobState& state)
{
    const LocaleFormat format(input.locale); // this thread's own, collator included
    ScanRequest& request = input.request;
    auto cancelled = [&state] { return state.cancel.load(std::memory_order_relaxed); };

    // Every scan uses the figures of the file system that holds its folder,
    // looked up from the folder itself; a folder that vanished has those of
    // its drive.
    DriveGeometry geometry;
    {
        ScanJobStep step;
        step.kind = ScanJobStep::DriveQueried;
        const FolderDrive drive = DriveOfFolder(request.path, input.drives);
        step.driveRoot = drive.root;
        step.driveType = drive.type;
        step.available = QueryDriveGeometry(request.path, geometry)
            || (!drive.root.isEmpty() && QueryDriveGeometry(drive.root, geometry));
        if (!step.available)
            geometry = DriveGeometry{};
        step.geometry = geometry;
        steps.add(std::move(step));
    }
    if (cancelled())
        return steps.add(ScanJobStep::Cancelled);

    bool noSubfolders = false; // known to have none
    if (input.loadSubfolders) {
        ScanJobStep step;
        step.kind = ScanJobStep::SubfoldersListed;
        const ScanProgressText texts(request.path);
        step.subfolders = ListSubfolders(request.path, CaseInsensitive(format.collator),
                                         [&](const QByteArray& name) { state.post(texts.subfolder(name)); });
        noSubfolders = step.subfolders.isEmpty();
        steps.add(std::move(step));
    }
    if (cancelled())
        return steps.add(ScanJobStep::Cancelled);

    request.geometry = geometry;
    const ScanProgressText texts(request.path);
    request.progress = [&state, &texts](const ScanProgress& progress) { state.post(texts(progress)); };
    request.cancel = &state.cancel;
    request.counters = input.counters.get();
    if (request.options.versionInfo && !request.version)
        request.version = ProductVersionCallback(); // a reader of this job's own
    request.index = input.index.get();
    // A folder without sub-folders gains nothing from the index: listing it from
    // there costs what its walk costs.
    if (input.fromIndex && input.index && !noSubfolders) {
        if (const std::optional<FolderListing> listing = ListIndexedFolder(request, *input.index)) {
            ScanJobStep indexed;
            indexed.kind = ScanJobStep::Indexed;
            indexed.result = ReportFromListing(*listing, request, input.unit, input.sort, format);
            if (!indexed.result.cancelled)
                steps.add(std::move(indexed));
        }
    }
    if (cancelled())
        return steps.add(ScanJobStep::Cancelled);
    if (input.beforeWalk)
        input.beforeWalk();
    std::unique_ptr<KeptTreeBuilder> keeper;
    if (input.keepTree) {
        keeper = std::make_unique<KeptTreeBuilder>(ClusterBytes(geometry.clusterSize));
        request.visitor = keeper.get();
    }
    ScanJobStep step;
    step.result = ScanFolder(request, input.unit, input.sort, format);
    step.kind = step.result.cancelled ? ScanJobStep::Cancelled : ScanJobStep::Scanned;
    if (keeper && !step.result.cancelled) {
        KeptTree tree = keeper->take();
        if (tree.memoryUsed() > input.treeBudget)
            tree = KeptFoldersOnly(tree); // the last resort: the map of the folders still shows
        if (!tree.empty())
            step.tree = std::make_shared<const KeptTree>(std::move(tree));
    }
    steps.add(std::move(step));
}

// Runs the job and turns every failure into a step: nothing is thrown out of
// the job's thread. When even that step cannot be made, the job ends without a
// last step, which the window takes as a failure too.
void runJob(QPromise<ScanJobStep>& promise, quint64 generation, ScanJobInput& input, JobState& state)
{
    JobSteps steps(promise, generation);
    auto fail = [&](bool outOfMemory, const char* what) {
        try {
            ScanJobStep step;
            step.kind = ScanJobStep::Failed;
            step.outOfMemory = outOfMemory;
            step.error = QString::fromLocal8Bit(what);
            steps.add(std::move(step));
        } catch (...) {
        }
    };
    try {
        work(steps, input, state);
    } catch (const std::bad_alloc&) {
        fail(true, "");
    } catch (const std::exception& e) {
        fail(false, e.what());
    } catch (...) {
        fail(false, "");
    }
}

} // namespace

ScanJob::ScanJob(QObject* parent)
    : QObject(parent)
    , m_running(this, [this](const QString& text) { takeStatus(text); })
    , m_countsTimer(new QTimer(this))
{
    qRegisterMetaType<ScanJobStep>();
    m_countsTimer->setInterval(countsInterval);
    connect(m_countsTimer, &QTimer::timeout, this, &ScanJob::readCounts);
}

void ScanJob::takeStatus(const QString& text)
{
    m_progress.reached = text;
    Q_EMIT progress(m_progress);
}

void ScanJob::readCounts()
{
    if (!m_counters || m_progress.reached.isEmpty())
        return; // nothing to show the figures with yet
    m_progress.figures = m_counters->read();
    m_progress.elapsedMs = m_clock.elapsed();
    Q_EMIT progress(m_progress);
}

void ScanJob::stopCounting()
{
    m_countsTimer->stop();
    m_counters.reset();
}

ScanJob::~ScanJob()
{
    cancel();
}

quint64 ScanJob::start(ScanJobInput input)
{
    m_running.stop();
    const quint64 generation = ++m_generation;
    // Each job counts afresh, from the time it starts.
    m_counters = std::make_shared<ScanCounters>();
    input.counters = m_counters;
    m_progress = ScanJobProgress{};
    m_clock.start();
    m_countsTimer->start();
    auto state = std::make_shared<JobState>();
    auto promise = std::make_shared<QPromise<ScanJobStep>>();
    if (m_keepTrees) {
        input.keepTree = true;
        input.treeBudget = m_treeBudget;
    }
    auto job = std::make_shared<ScanJobInput>(std::move(input));

    auto* watcher = new QFutureWatcher<ScanJobStep>(this);
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, [this, watcher](int index) {
        if (m_running.isWatching(watcher))
            deliver(watcher, index);
    });
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        if (!m_running.isWatching(watcher))
            return;
        // The job ended without its last step: it could not even say why.
        ScanJobStep failed;
        failed.kind = ScanJobStep::Failed;
        failed.outOfMemory = true;
        failed.generation = m_generation;
        m_running.stop();
        stopCounting();
        Q_EMIT step(failed);
    });
    watcher->setFuture(promise->future());
    m_running.watch(state, watcher);

    promise->start();
    // Without a thread the unfinished promise goes with the work, which
    // finishes it: the watcher reports the job as failed.
    StartJobThread([promise, job, state, generation]() mutable {
        runJob(*promise, generation, *job, *state);
        promise->finish();
    });
    return generation;
}

bool ScanJob::cancel()
{
    stopCounting();
    return m_running.stop();
}

void ScanJob::deliver(QFutureWatcher<ScanJobStep>* watcher, int index)
{
    const ScanJobStep next = watcher->resultAt(index);
    if (next.generation != m_generation)
        return; // a late step of a job started before the current one
    const bool last = next.kind == ScanJobStep::Scanned || next.kind == ScanJobStep::Cancelled
        || next.kind == ScanJobStep::Failed;
    if (last) {
        m_running.stop();
        stopCounting();
    }
    Q_EMIT step(next);
}

int ScanJob::runningJobs()
{
    return RunningJobThreads();
}

bool ScanJob::waitForJobs(int milliseconds)
{
    return WaitForJobThreads(milliseconds);
}
