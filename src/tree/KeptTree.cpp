/*
 * The read side of KeptTree: finding names in the chunked name block, searching the link table,
 * resolving a relative folder path, listing unread folders and estimating memory use.
 */
#include "tree/KeptTree.h"

#include <QList>
#include <algorithm>
#include <cstring>

KeptTree::KeptTree() = default;
KeptTree::~KeptTree() = default;
KeptTree::KeptTree(KeptTree&&) noexcept = default;
KeptTree& KeptTree::operator=(KeptTree&&) noexcept = default;

std::string_view KeptTree::name(uint32_t index) const
{
    const uint32_t offset = entry(index).nameOffset;
    // The offset splits into a chunk and a position in it. With 65536-byte chunks, offset 70000 is
    // chunk 1, byte 4464. The view runs to the zero byte, so a name never crosses a chunk.
    return std::string_view(m_names[offset / nameChunkBytes].get() + offset % nameChunkBytes);
}

QByteArray KeptTree::nameBytes(uint32_t index) const
{
    const std::string_view text = name(index);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

const KeptLink* KeptTree::link(uint32_t index) const
{
    // A binary search, which holds only while m_links is sorted by entry.
    const auto it = std::lower_bound(m_links.begin(), m_links.end(), index,
                                     [](const KeptLink& l, uint32_t i) { return l.entry < i; });
    return it != m_links.end() && it->entry == index ? &*it : nullptr;
}

std::optional<uint32_t> KeptTree::findFolder(const QByteArray& relative) const
{
    if (empty())
        return std::nullopt;
    uint32_t current = m_root;
    for (const QByteArray& part : relative.split('/')) {
        // Empty parts and "." are skipped, so "./a//b/" finds the same folder as "a/b". ".." is
        // looked up as an ordinary name.
        if (part.isEmpty() || part == ".")
            continue;
        const std::string_view wanted(part.constData(), static_cast<size_t>(part.size()));
        uint32_t found = KeptEntry::none;
        for (uint32_t child = entry(current).firstChild; child != KeptEntry::none; child = entry(child).nextSibling) {
            const KeptEntry& e = entry(child);
            // The children are searched in turn. A file, or an excluded folder with the wanted
            // name, never matches.
            if (e.is(KeptEntry::folder) && !e.is(KeptEntry::excluded) && name(child) == wanted) {
                found = child;
                break;
            }
        }
        if (found == KeptEntry::none)
            return std::nullopt;
        current = found;
    }
    return current;
}

UnreadFolders KeptTree::unreadUnder(uint32_t folder) const
{
    UnreadFolders unread;
    if (entry(folder).is(KeptEntry::unread))
        unread.add(QByteArray(), 0);
    QByteArray path;
    std::vector<qsizetype> lengths;
    WalkKeptTree(
        *this, folder,
        [&](uint32_t index, const KeptEntry& e, int) {
            // Remembers the path's length before this folder's name is added, so that leaving the
            // folder can cut the path back to it.
            lengths.push_back(path.size());
            path += nameBytes(index);
            if (e.is(KeptEntry::unread))
                unread.add(path, 0);
            path += '/';
            return true;
        },
        [](uint32_t, const KeptEntry&, bool) {},
        [&](uint32_t index, const KeptEntry&) {
            // Leaving `folder` itself must not pop, because it never pushed.
            if (index != folder && !lengths.empty()) {
                path.truncate(lengths.back());
                lengths.pop_back();
            }
        });
    return unread;
}

size_t KeptTree::memoryUsed() const
{
    // Counts whole chunks, used or not, and the link table's capacity rather than its size.
    return m_chunks.size() * sizeof(KeptEntry) * chunkEntries + m_names.size() * size_t(nameChunkBytes)
        + m_links.capacity() * sizeof(KeptLink);
}
