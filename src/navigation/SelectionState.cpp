/*
 * Moves the selection's phase as the controller reports events. The events other than select and
 * started change the phase only while work goes on, so late news of finished or replaced work is
 * ignored.
 */
#include "navigation/SelectionState.h"

bool SelectionState::select(Node node, bool hasReport, bool refresh)
{
    const bool keeps = refresh && hasReport && node == m_node && showsReport();
    m_node = node;
    // Clearing m_started makes owns reject every result until started names the new job.
    m_started = false;
    if (!node || !hasReport)
        m_phase = Phase::Idle;
    else
        m_phase = keeps ? Phase::Refreshing : Phase::Scanning;
    return keeps;
}

void SelectionState::started(quint64 generation)
{
    m_generation = generation;
    m_started = true;
}

bool SelectionState::owns(quint64 generation) const
{
    return working() && m_started && generation == m_generation;
}

void SelectionState::showEarly()
{
    if (working())
        m_phase = Phase::Refreshing;
}

void SelectionState::reported(bool listed)
{
    if (working())
        m_phase = listed ? Phase::Shown : Phase::Unreadable;
}

bool SelectionState::cancel()
{
    if (!working())
        return showsReport();
    m_phase = m_phase == Phase::Refreshing ? Phase::RefreshCancelled : Phase::Cancelled;
    return m_phase == Phase::RefreshCancelled;
}

void SelectionState::fail()
{
    if (working())
        m_phase = Phase::Failed;
}
