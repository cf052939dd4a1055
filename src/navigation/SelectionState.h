#pragma once

#include <QtGlobal>

// The state of the tree's selection: what is selected, whether its report is
// being made or made again, whether the work stopped or failed, which report
// the window shows and which job's results belong to it. It owns no widgets
// and runs no work: the selection controller, which runs the work, tells it
// what happened, and the window shows what the controller says.
class SelectionState {
public:
    using Node = const void*; // a node of the tree: compared, never read

    enum class Phase {
        Idle,             // nothing selected, or a node without a report ("My Computer")
        Scanning,         // the selection's report is being made; none is shown
        Refreshing,       // it is being made while an earlier one of the same node stays shown
        Shown,            // the selection's report is shown
        Cancelled,        // stopped before its report came: none is shown
        RefreshCancelled, // a refresh stopped: the report it was refreshing stays
        Unreadable,       // the folder vanished or may not be read: no report
        Failed,           // the work failed: no report
    };

    // The selection became `node` (null for none), or the same node was
    // chosen again. `hasReport`: a report is made for it ("My Computer" has
    // none). `refresh`: F5. True when the report on show stays until the new
    // one replaces it (a refresh of the node whose report is shown); false when
    // the rows on show go now.
    bool select(Node node, bool hasReport, bool refresh);
    // The job making the selection's report started as `generation`.
    void started(quint64 generation);
    // Whether a result of the job of `generation` belongs to the selection:
    // only the latest job's, and only while its work goes on.
    bool owns(quint64 generation) const;
    // A report from the scan index was shown ahead of the walk, which goes on.
    void showEarly();
    // The report came: the folder's (`listed`), or word that it could not be read.
    void reported(bool listed);
    // Esc, or the job stopped: true when the report on show stays (a refresh
    // was stopped), false when none is left. Nothing changes when no work goes on.
    bool cancel();
    void fail();

    Phase phase() const { return m_phase; }
    Node node() const { return m_node; }
    // The node being scanned: the selection while its work goes on, else null.
    Node workingNode() const { return working() ? m_node : nullptr; }
    bool working() const { return m_phase == Phase::Scanning || m_phase == Phase::Refreshing; }
    bool refreshing() const { return m_phase == Phase::Refreshing; }
    // A report of the selection is on show (possibly being made again).
    bool showsReport() const
    {
        return m_phase == Phase::Shown || m_phase == Phase::Refreshing || m_phase == Phase::RefreshCancelled;
    }

private:
    Node m_node = nullptr;
    Phase m_phase = Phase::Idle;
    quint64 m_generation = 0;
    bool m_started = false;
};
