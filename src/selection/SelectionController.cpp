#include "selection/SelectionController.h"

#include "exchange/ImportedScan.h"
#include "format/LocaleFormat.h"
#include "navigation/ScanProgressText.h"
#include "report/FolderReport.h"
#include "scan/index/ScanIndex.h"

#include <exception>
#include <new>

SelectionController::SelectionController(std::shared_ptr<ScanIndex> index, QObject* parent)
    : QObject(parent), m_index(std::move(index)), m_job(new ScanJob(this)), m_importReport(new BackgroundJob(this))
{
    qRegisterMetaType<DriveFound>();
    connect(m_job, &ScanJob::step, this, &SelectionController::takeStep);
    // What the walk reaches comes with its figures (every status text of the
    // job has them). While a report on show is refreshed, the status line
    // says so, not what the walk reaches.
    connect(m_job, &ScanJob::progress, this, [this](const ScanJobProgress& figures) {
        if (!m_state.refreshing())
            Q_EMIT progress(figures);
    });
}

SelectionController::~SelectionController()
{
    m_job->cancel();
    m_importReport->cancel();
}

void SelectionController::select(Node node, SelectionRequest request)
{
    start(node, std::move(request), false);
}

void SelectionController::refresh(Node node, SelectionRequest request)
{
    start(node, std::move(request), true);
}

bool SelectionController::isBusy() const
{
    return m_job->isRunning() || m_importReport->isRunning();
}

void SelectionController::setKeepTrees(bool keep, size_t budget)
{
    m_job->setKeepTrees(keep, budget);
}

void SelectionController::start(Node node, SelectionRequest request, bool refresh)
{
    // A new selection replaces the work in progress; nothing of it is shown any more.
    m_job->cancel();
    m_importReport->cancel();
    if (request.kind == SelectionRequest::ImportedFolder && !request.import)
        request.kind = SelectionRequest::NoReport; // no export to list
    switch (request.kind) {
    case SelectionRequest::NoReport:
        setBusy(false);
        m_state.select(node, false, false);
        if (node) {
            // "My Computer" has no report: the rows and the summary of the
            // previous selection go with it.
            Q_EMIT reportGone();
            Q_EMIT statusText(QString());
        }
        return;
    case SelectionRequest::ImportedFolder:
        setBusy(false);
        startImportReport(node, request);
        return;
    case SelectionRequest::Folder:
        startScan(node, std::move(request.scan), refresh);
        return;
    }
}

void SelectionController::startScan(Node node, ScanJobInput input, bool refresh)
{
    input.index = m_index;
    input.fromIndex = !refresh;
    input.beforeWalk = walkStarting;
    m_path = input.request.path;
    if (m_state.select(node, true, refresh)) {
        // A refresh keeps the shown report until the new one replaces it.
        Q_EMIT statusText(tr("Refreshing report..."));
    } else {
        Q_EMIT reportGone(); // the old rows go before the scan starts
        if (input.level == 1)
            Q_EMIT statusText(QString());
    }
    m_state.started(m_job->start(std::move(input)));
    setBusy(true);
}

void SelectionController::startImportReport(Node node, const SelectionRequest& request)
{
    m_state.select(node, true, false);
    m_path = request.scan.request.path;
    Q_EMIT reportGone();
    const std::shared_ptr<const ImportedScan> scan = request.import;
    ScanRequest listed;
    listed.path = m_path;
    listed.options.filesFolder = request.scan.request.options.filesFolder;
    listed.options.freeSpace = false;   // an export holds no free space
    listed.options.versionInfo = false; // nor versions
    listed.geometry.clusterSize = static_cast<long double>(scan->clusterSize());

    auto result = std::make_shared<ScanResult>();
    disconnect(m_importReport, &BackgroundJob::finished, this, nullptr);
    connect(m_importReport, &BackgroundJob::finished, this,
            [this, result](const JobOutcome& outcome) { importEnded(outcome, result); });
    // The job keeps the export alive, and formats with objects of its own.
    m_importReport->start([scan, listed, result, unit = request.scan.unit, sort = request.scan.sort,
                           locale = request.scan.locale](JobState&) {
        const LocaleFormat format(locale);
        *result = ReportFromListing(scan->list(listed.path), listed, unit, sort, format);
    });
}

void SelectionController::importEnded(const JobOutcome& outcome, const std::shared_ptr<ScanResult>& result)
{
    // No exception leaves the handler: what could not be shown ends as a failure.
    try {
        if (outcome.failed) {
            m_state.fail();
            Q_EMIT failed(outcome.outOfMemory || outcome.error.isEmpty()
                              ? tr("Not enough memory to load the folders.")
                              : tr("The folders could not be loaded: %1").arg(outcome.error));
            return;
        }
        Q_EMIT report(*result, false);
        m_state.reported(true);
    } catch (const std::exception&) {
        try {
            m_state.fail();
            Q_EMIT failed(tr("Not enough memory to load the folders."));
        } catch (...) {
        }
    }
}

bool SelectionController::cancel()
{
    if (!m_job->cancel() && !m_importReport->cancel())
        return false;
    // A report being refreshed is still valid: it stays.
    const bool keeps = m_state.cancel();
    setBusy(false);
    Q_EMIT cancelled(keeps, keeps ? tr("Refresh cancelled") : tr("Scan cancelled"));
    return true;
}

void SelectionController::stop()
{
    m_job->cancel();
    m_importReport->cancel();
    m_state.cancel();
    setBusy(false);
}

void SelectionController::takeStep(const ScanJobStep& step)
{
    try {
        showStep(step);
    } catch (const std::bad_alloc&) {
        // Showing what the job found ran out of memory: the scan ends as if the
        // job had, and no exception leaves the handler.
        m_job->cancel();
        try {
            fail(true, QString());
        } catch (...) {
        }
    } catch (const std::exception& e) {
        m_job->cancel();
        try {
            fail(false, QString::fromLocal8Bit(e.what()));
        } catch (...) {
        }
    }
    try {
        Q_EMIT scanStep(step);
    } catch (...) {
        // What the views keep of a walk is theirs to lose; the report stays.
    }
}

void SelectionController::showStep(const ScanJobStep& step)
{
    if (!m_state.owns(step.generation))
        return; // not the selection's: a stopped job's, or one it replaced
    switch (step.kind) {
    case ScanJobStep::DriveQueried:
        Q_EMIT driveFound(DriveFound{step.driveRoot, step.driveType, step.available, step.geometry});
        break;
    case ScanJobStep::SubfoldersListed:
        Q_EMIT subfoldersListed(m_state.workingNode(), step.subfolders);
        break;
    case ScanJobStep::Indexed:
        m_state.showEarly();
        Q_EMIT earlyReport(step.result);
        break;
    case ScanJobStep::Scanned: {
        const bool shownEarly = m_state.refreshing();
        const int error = step.result.listError;
        setBusy(false);
        if (error != 0) {
            // Not an empty folder: one that vanished or may not be read.
            UnreadFolders unread;
            unread.add(QByteArray(), error);
            Q_EMIT cannotRead(CannotReadText(m_path, error), unread);
        } else {
            Q_EMIT report(step.result, shownEarly);
        }
        // Only once it is shown: a report that could not be shown ends as a failure.
        m_state.reported(error == 0);
        break;
    }
    case ScanJobStep::Cancelled: {
        const bool keeps = m_state.cancel();
        setBusy(false);
        Q_EMIT cancelled(keeps, keeps ? tr("Refresh cancelled") : tr("Scan cancelled"));
        break;
    }
    case ScanJobStep::Failed:
        fail(step.outOfMemory, step.error);
        break;
    }
}

void SelectionController::fail(bool outOfMemory, const QString& error)
{
    m_state.fail();
    setBusy(false);
    const QString path = DisplayPath(m_path);
    Q_EMIT failed(outOfMemory || error.isEmpty() ? tr("Not enough memory to scan %1. The scan was stopped.").arg(path)
                                                 : tr("The scan of %1 was stopped: %2").arg(path, error));
}

void SelectionController::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}
