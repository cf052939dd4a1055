/*
 * Keeps the folder path as one string plus, per open folder, the path's length before its name, so
 * leaving a folder only truncates the string. handOffFrom copies the prefix for a part. The thread
 * that walks the part saves its own path state on m_outside in beginPart and restores it in
 * endPart, so parts can nest.
 */
#include "scan/walk/WalkPaths.h"

#include <algorithm>

void WalkPathsVisitor::enterFolder(const char* name, const struct stat&)
{
    m_starts.push_back(m_path.size());
    // Entered outside a part, the first folder is the walked folder itself; it adds no name, so
    // every path stays relative to it.
    if (m_starts.size() == 1 && !m_inPart) {
        enteredWalkedFolder();
        return;
    }
    m_path += name;
    m_path += '/';
}

void WalkPathsVisitor::leaveFolder()
{
    if (m_starts.empty())
        return;
    m_path.resize(m_starts.back());
    m_starts.pop_back();
}

std::string_view WalkPathsVisitor::topFolder() const
{
    const size_t slash = m_path.find('/');
    return slash == std::string::npos ? std::string_view() : std::string_view(m_path).substr(0, slash);
}

WalkPart* WalkPathsVisitor::handOffFrom(size_t above)
{
    // The folder `above` levels up has the path up to where the next level's name starts.
    size_t length = m_path.size();
    // Example: path "a/b/c/", starts {0,0,2,4}; above 1 gives starts[3] = 4, so the prefix is
    // "a/b/".
    if (above > 0 && !m_starts.empty())
        length = m_starts[m_starts.size() - std::min(above, m_starts.size())];
    m_parts.push_back({m_path.substr(0, length)});
    return reinterpret_cast<WalkPart*>(&m_parts.back());
}

void WalkPathsVisitor::beginPart(WalkPart* part)
{
    Part* p = reinterpret_cast<Part*>(part);
    m_outside.push_back({std::move(m_path), std::move(m_starts), m_inPart});
    m_path = std::move(p->prefix); // needed no more by the thread that handed it on
    p->prefix = std::string();
    m_starts.clear();
    m_inPart = true;
}

void WalkPathsVisitor::endPart()
{
    if (m_outside.empty())
        return;
    Stretch& outside = m_outside.back();
    m_path = std::move(outside.path);
    m_starts = std::move(outside.starts);
    m_inPart = outside.inPart;
    m_outside.pop_back();
}
