#pragma once

#include "jobs/BackgroundJob.h"
#include "jobs/ScanJob.h"
#include "navigation/SelectionState.h"
#include "scan/index/UnreadFolders.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class ImportedScan;
class ScanIndex;

// What the window asks a selection of: the node chosen and what its report is
// made from.
struct SelectionRequest {
    enum Kind {
        NoReport,       // "My Computer", or no node at all
        Folder,         // a drive or folder on the disk: walked by a scan job
        ImportedFolder, // a folder of an opened export: listed from it
    };
    Kind kind = NoReport;
    // Folder: what the scan job is given, but for the index, whether to start
    // from it and the hook before the walk, which the controller sets.
    // ImportedFolder: the folder's path (request.path), the "(Files)" row
    // (request.options.filesFolder), unit, sort and locale.
    ScanJobInput scan;
    std::shared_ptr<const ImportedScan> import; // ImportedFolder: the export
};

// What the drive query of a selection found.
struct DriveFound {
    QByteArray root;           // the drive that holds the folder
    DriveType type = UnknownDrive;
    bool available = false;    // the query succeeded
    DriveGeometry geometry;    // the figures the scan uses
};

// The work behind the tree's selection: the node chosen, the job that makes its
// report (a scan of a folder on the disk, or the listing of a folder of an
// opened export), what of its results still belongs to the selection, Esc and
// refresh. It owns no widgets: it tells what to show by signals, sent directly
// from its own handlers on the thread it lives on (the jobs' results reach it
// through the event queue). Nodes stay opaque: compared, never read.
class SelectionController : public QObject {
    Q_OBJECT
public:
    using Node = SelectionState::Node;

    // `index`: the folder sums of the session's scans, which scans record into
    // and start from; null: none.
    explicit SelectionController(std::shared_ptr<ScanIndex> index, QObject* parent = nullptr);
    ~SelectionController() override; // stops the work in progress

    // The selection became `node` (null for none). The work of an earlier
    // selection stops, and nothing it still delivers is shown.
    void select(Node node, SelectionRequest request);
    // F5 on `node`: its folder is walked afresh, not started from the index,
    // and a report of it on show stays until the new one replaces it.
    void refresh(Node node, SelectionRequest request);
    // Esc: stops the work in progress. A report being refreshed stays
    // ("Refresh cancelled"); a first scan leaves none ("Scan cancelled").
    // False when no work was going on.
    bool cancel();
    // The window closes: the work in progress stops, and nothing more is said
    // of it but that the selection is no longer busy.
    void stop();

    const SelectionState& state() const { return m_state; }
    // A scan or the report of an export's folder is being made.
    bool isBusy() const;
    // The folder of the last selection with a report, as asked for.
    const QByteArray& path() const { return m_path; }
    ScanIndex* scanIndex() const { return m_index.get(); }
    // Every scan from now on keeps its tree, within `budget` bytes.
    void setKeepTrees(bool keep, size_t budget = SIZE_MAX);

    // Called on the scanning thread just before the walk of a selected folder
    // starts; empty: nothing. Tests hold walks with it.
    std::function<void()> walkStarting;

Q_SIGNALS:
    // Work of the selection goes on (a scan of the disk), or no longer.
    void busyChanged(bool busy);
    // The status line's text of what the selection says (the walk's own comes as progress).
    void statusText(const QString& text);
    // The rows on show go: they belong to no selection any more.
    void reportGone();
    // The drive that holds the folder being scanned, and its figures.
    void driveFound(const DriveFound& drive);
    // The sub-folders of `node`, in tree order, as the scan of it found them.
    void subfoldersListed(Node node, const QVector<QByteArray>& names);
    // A report from the index ahead of the walk, which goes on to refresh it.
    void earlyReport(const ScanResult& result);
    // The selection's report; `replacesShown`: one of the same folder is on
    // show and this one takes its place (keep what the user chose in it).
    void report(const ScanResult& result, bool replacesShown);
    // The folder vanished or may not be read: no report; `text` says so,
    // `unread` is the mark beside it.
    void cannotRead(const QString& text, const UnreadFolders& unread);
    // The work stopped before its report came. `keepsReport`: a refresh
    // stopped and the report it was refreshing stays.
    void cancelled(bool keepsReport, const QString& text);
    // The work failed: no report, and `text` tells the user why.
    void failed(const QString& text);
    // How far the current scan has got (ScanJob::progress), except while a
    // report on show is refreshed: then the status line says so instead.
    void progress(const ScanJobProgress& figures);
    // Every step of the current scan job, after the controller has handled it
    // (the views that keep what a walk found take the tree from it).
    void scanStep(const ScanJobStep& step);

private:
    void start(Node node, SelectionRequest request, bool refresh);
    void startScan(Node node, ScanJobInput input, bool refresh);
    void startImportReport(Node node, const SelectionRequest& request);
    void takeStep(const ScanJobStep& step);
    void showStep(const ScanJobStep& step);
    void importEnded(const JobOutcome& outcome, const std::shared_ptr<ScanResult>& result);
    void fail(bool outOfMemory, const QString& error);
    void setBusy(bool busy);

    SelectionState m_state;
    std::shared_ptr<ScanIndex> m_index;
    ScanJob* m_job;
    BackgroundJob* m_importReport; // the report of a folder of an opened export
    QByteArray m_path;
    bool m_busy = false;
};

Q_DECLARE_METATYPE(DriveFound)
