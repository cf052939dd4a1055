/*
 * Notes which direct entries of the walked folder had something left uncounted beneath them,
 * across all walking threads. Each thread's UncountedTracker keeps a depth counter and the name of
 * the direct entry it is under. It reports that name to the shared UncountedBelow, under a mutex,
 * when a folder is listed in part, left unread, skipped or excluded. Handed-off folders carry
 * their entry in a Part, so the thread that walks them resumes at the right depth and name.
 * names() gives the sorted, unique result.
 */
#include "compare/UncountedBelow.h"

#include <algorithm>

void UncountedTracker::enterFolder(const char* name, const struct stat&)
{
    // At depth 1 only the walked folder is open, so this folder is one of its direct entries, and
    // its name stays for everything below it.
    if (m_depth == 1)
        m_entry = QByteArray(name);
    ++m_depth;
}

void UncountedTracker::listed(bool complete)
{
    // The walked folder itself (depth 1) is the listing's own concern.
    if (!complete && m_depth >= 2)
        m_owner.note(m_entry);
}

void UncountedTracker::leaveFolder()
{
    if (m_depth > 0)
        --m_depth;
}

void UncountedTracker::noteUncounted(const char* name)
{
    if (m_depth == 1)
        m_owner.note(QByteArray(name));
    else if (m_depth >= 2)
        m_owner.note(m_entry);
}

void UncountedTracker::unreadFolder(const char* name, const struct stat&)
{
    noteUncounted(name);
}

void UncountedTracker::skippedFolder(const char* name, const struct stat&, Skipped why)
{
    if (why != Skipped::ancestor)
        noteUncounted(name);
}

void UncountedTracker::excludedEntry(const char* name, const struct stat&)
{
    noteUncounted(name);
}

WalkPart* UncountedTracker::handOff()
{
    // At depth 2 and on, the part carries the current entry. At depth 1 it is a direct entry
    // itself, to be named by its own enterFolder.
    m_parts.push_back({m_depth >= 2 ? m_entry : QByteArray(), m_depth < 2});
    return reinterpret_cast<WalkPart*>(&m_parts.back());
}

void UncountedTracker::beginPart(WalkPart* part)
{
    const Part* p = reinterpret_cast<const Part*>(part);
    m_outside.push_back({m_depth, m_entry});
    // A direct entry handed on is named by its enterFolder, as on the walking thread.
    m_depth = p->direct ? 1 : 2;
    m_entry = p->entry;
}

void UncountedTracker::endPart()
{
    if (m_outside.empty())
        return;
    // The place saved by beginPart is restored, so the thread goes on where it was before it
    // walked the part.
    m_depth = m_outside.back().depth;
    m_entry = std::move(m_outside.back().entry);
    m_outside.pop_back();
}

UncountedBelow::UncountedBelow() : ThreadVisitors(m_first), m_first(*this)
{
}

UncountedBelow::~UncountedBelow() = default;

std::unique_ptr<WalkVisitor> UncountedBelow::newThreadVisitor()
{
    return std::make_unique<UncountedTracker>(*this);
}

void UncountedBelow::note(const QByteArray& name)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Noted often for one entry with many unread folders: keep it once.
    if (m_names.empty() || m_names.back() != name)
        m_names.push_back(name);
}

std::vector<QByteArray> UncountedBelow::names()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<QByteArray> sorted = m_names;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}
