/*
 * Keeps shared, read-only trees in a vector ordered oldest first, with m_held always the sum of
 * their byte sizes. keep() replaces the tree of the same source and top, then appends the new one,
 * and fitBudget() drops trees from the front. find() searches newest first and looks the path up
 * in each matching tree relative to its top.
 */
#include "tree/KeptTreeShelf.h"

#include <algorithm>

KeptTreeShelf::Kept KeptTreeShelf::keep(Source source, const QByteArray& top, std::shared_ptr<const KeptTree> tree)
{
    // The old tree of that folder is removed even when the new one is then refused.
    for (auto it = m_trees.begin(); it != m_trees.end(); ++it) {
        if (it->source == source && it->top == top) {
            m_held -= it->bytes;
            m_trees.erase(it);
            break;
        }
    }
    const size_t bytes = tree ? tree->memoryUsed() : 0;
    // A null or empty tree is also reported as tooLarge and is not kept.
    if (!tree || tree->empty() || bytes > m_budget)
        return Kept::tooLarge;
    m_trees.push_back({source, top, std::move(tree), bytes});
    m_held += bytes;
    fitBudget();
    return Kept::whole;
}

std::optional<KeptTreeShelf::Found> KeptTreeShelf::find(Source source, const QByteArray& path) const
{
    for (auto it = m_trees.rbegin(); it != m_trees.rend(); ++it) {
        // Tops end in "/", so a prefix match means the path is inside the tree; top "/a/" and path
        // "/a/b/" look up "b/".
        if (it->source != source || !path.startsWith(it->top))
            continue;
        if (const std::optional<uint32_t> folder = it->tree->findFolder(path.mid(it->top.size())))
            return Found{it->tree, *folder};
    }
    return std::nullopt;
}

void KeptTreeShelf::dropAround(Source source, const QByteArray& path)
{
    for (auto it = m_trees.begin(); it != m_trees.end();) {
        // Drops both the trees that hold the path and the trees that lie beneath it.
        if (it->source == source && (path.startsWith(it->top) || it->top.startsWith(path))) {
            m_held -= it->bytes;
            it = m_trees.erase(it);
        } else {
            ++it;
        }
    }
}

void KeptTreeShelf::dropSource(Source source)
{
    std::erase_if(m_trees, [&](const Shelved& s) {
        if (s.source != source)
            return false;
        m_held -= s.bytes;
        return true;
    });
}

void KeptTreeShelf::setBudget(size_t bytes)
{
    m_budget = bytes;
    fitBudget();
}

void KeptTreeShelf::fitBudget()
{
    // The newest tree stays when it fits alone: the oldest go first.
    size_t drop = 0;
    // Stops after the last tree, so m_held can never underflow; a budget lowered below the newest
    // tree's size drops that tree too.
    while (m_held > m_budget && drop < m_trees.size()) {
        m_held -= m_trees[drop].bytes;
        ++drop;
    }
    m_trees.erase(m_trees.begin(), m_trees.begin() + static_cast<std::ptrdiff_t>(drop));
}
