/*
 * Holds a scanned tree as flat depth-first nodes in chunks of 65536, with one shared name buffer.
 * A node's subtree is the range [index+1, end), so stepping child = node(child).end visits only
 * direct children. append() builds the tree in order and checks a memory limit that also counts
 * the widest folder's future listing. list() and subtreeSums() work out the sums again on every
 * call.
 */
#include "exchange/ScanArchive.h"

#include <QList>

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace {

struct DeviceInode {
    uint16_t device;
    uint64_t inode;
    bool operator==(const DeviceInode&) const = default;
};

struct DeviceInodeHash {
    size_t operator()(const DeviceInode& key) const noexcept
    {
        // Inode and device are folded into one 64-bit value before hashing; operator== settles
        // collisions.
        return std::hash<uint64_t>()(key.inode * 0x9E3779B97F4A7C15ull ^ key.device);
    }
};

} // namespace

ScanArchive::ScanArchive() = default;
ScanArchive::~ScanArchive() = default;
ScanArchive::ScanArchive(ScanArchive&&) noexcept = default;
ScanArchive& ScanArchive::operator=(ScanArchive&&) noexcept = default;

QByteArray ScanArchive::name(uint32_t index) const
{
    const ArchiveNode& n = node(index);
    return QByteArray(m_names.data() + n.nameOffset, n.nameLength);
}

QByteArray ScanArchive::topPath() const
{
    if (m_size == 0)
        return "/";
    QByteArray path = name(0);
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

std::optional<uint32_t> ScanArchive::findFolder(const QByteArray& relative) const
{
    if (m_size == 0)
        return std::nullopt;
    uint32_t current = 0;
    for (const QByteArray& part : relative.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        const ArchiveNode& parent = node(current);
        std::optional<uint32_t> found;
        // Each step skips a child's whole subtree: a folder at 0 with end 6 and children at 1 (end
        // 4) and 4 (end 6) visits 1, then 4. Excluded folders never match.
        for (uint32_t child = current + 1; child < parent.end; child = node(child).end) {
            if (node(child).is(ArchiveNode::folder) && !node(child).is(ArchiveNode::excluded) && name(child) == part) {
                found = child;
                break;
            }
        }
        if (!found)
            return std::nullopt;
        current = *found;
    }
    return current;
}

std::vector<uint32_t> ScanArchive::subFolders(uint32_t folder) const
{
    std::vector<uint32_t> folders;
    const uint32_t end = node(folder).end;
    for (uint32_t child = folder + 1; child < end; child = node(child).end)
        if (node(child).is(ArchiveNode::folder))
            folders.push_back(child);
    return folders;
}

// One sub-folder's sums, by the rules of a live walk: folders of another file
// system are not entered, a file with several names counts once in the subtree.
FolderSums ScanArchive::subtreeSums(uint32_t folder, uint16_t device, uint64_t clusterSize,
                                    UnreadFolders& unread, uint64_t& excluded) const
{
    FolderSums sums;
    std::unordered_set<DeviceInode, DeviceInodeHash> seen;
    // The folders entered on the way down, to name an unread one by its path.
    // Only the first few are named: the others are counted, so that a chain of
    // unread folders costs no more than its length.
    std::vector<uint32_t> open{folder};
    // Once keptPaths paths are held, further unread folders only raise the count. Otherwise the
    // path is built from the open chain: names "a","b" give "a/b" after chop drops the trailing
    // '/'.
    auto noteUnread = [&] {
        if (unread.first.size() >= UnreadFolders::keptPaths) {
            ++unread.count;
            return;
        }
        QByteArray path;
        for (const uint32_t f : open)
            path += name(f) + '/';
        path.chop(1);
        unread.add(path, 0);
    };
    if (node(folder).is(ArchiveNode::readError))
        noteUnread();
    const uint32_t end = node(folder).end;
    for (uint32_t i = folder + 1; i < end;) {
        // Pops each open folder whose range ends at or before i, so open stays the chain of i's
        // ancestors; `folder` itself has end > i, so it is never popped.
        while (i >= node(open.back()).end)
            open.pop_back();
        const ArchiveNode& n = node(i);
        if (n.is(ArchiveNode::folder)) {
            // A folder on another device is skipped whole without counting as excluded; an
            // excluded folder counts once, however much it holds.
            if (n.is(ArchiveNode::excluded) || n.device != device) {
                excluded += n.is(ArchiveNode::excluded) ? 1 : 0;
                i = n.end;
                continue;
            }
            open.push_back(i);
            if (n.is(ArchiveNode::readError))
                noteUnread();
            ++i;
            continue;
        }
        ++i;
        if (n.is(ArchiveNode::excluded)) {
            ++excluded;
            continue;
        }
        // insert fails for a (device, inode) already seen, so a hard-linked file adds once per
        // call; seen is local, so one file can count in two sibling sub-folders.
        if (n.is(ArchiveNode::hardLink) && !seen.insert({n.device, n.inode}).second)
            continue;
        sums += FolderSums{n.actual, AllocatedBytes(n.actual, clusterSize)};
    }
    return sums;
}

FolderListing ScanArchive::list(uint32_t folder, uint64_t clusterSize) const
{
    FolderListing listing;
    const ArchiveNode& self = node(folder);
    // A readError folder is still listed when it holds entries (end past folder+1); only an empty
    // one gets EACCES.
    listing.listed = !self.is(ArchiveNode::readError) || self.end > folder + 1;
    if (!listing.listed) {
        listing.listError = EACCES;
        return listing;
    }
    if (self.is(ArchiveNode::readError))
        listing.unread.add(QByteArray(), 0); // listed in part

    for (uint32_t child = folder + 1; child < self.end; child = node(child).end) {
        const ArchiveNode& n = node(child);
        FolderEntry entry;
        entry.name = name(child);
        entry.isFolder = n.is(ArchiveNode::folder);
        entry.hasModified = n.is(ArchiveNode::hasModified);
        entry.modified = n.modified;
        entry.hasMode = n.is(ArchiveNode::hasMode);
        entry.mode = n.mode;
        entry.excluded = n.is(ArchiveNode::excluded);
        if (!entry.excluded) {
            if (!entry.isFolder)
                entry.sums = {n.actual, AllocatedBytes(n.actual, clusterSize)};
            else if (n.device == self.device)
                entry.sums = subtreeSums(child, self.device, clusterSize, entry.unread, entry.excludedInside);
        }
        listing.entries.push_back(std::move(entry));
    }
    return listing;
}

uint32_t ScanArchive::append(const ArchiveNode& entry, const char* name, size_t nameLength)
{
    if (m_size >= maxEntries)
        throw std::length_error("too many entries");
    // A chunk is needed when every chunk is full: with one chunk, m_size 65536 gives 65536 >> 16
    // == 1 == m_chunks.size().
    const bool newChunk = (m_size >> chunkBits) == m_chunks.size();
    const bool moreNames = m_names.size() + nameLength > m_names.capacity();
    // The limit is checked only when memory would grow. A new chunk adds 65536 nodes' bytes, and
    // name growth is reckoned as the larger of the current capacity and the new name's length.
    if ((newChunk || moreNames)
        && memoryUsed() + (newChunk ? sizeof(ArchiveNode) << chunkBits : 0)
                + (moreNames ? std::max(m_names.capacity(), nameLength) : 0) > m_memoryLimit)
        throw std::length_error("the export needs more memory than is to spare");
    if (newChunk)
        m_chunks.push_back(std::make_unique<ArchiveNode[]>(size_t(1) << chunkBits));
    ArchiveNode& n = node(m_size);
    n = entry;
    n.nameOffset = m_names.size();
    n.nameLength = static_cast<uint16_t>(nameLength);
    m_names.insert(m_names.end(), name, name + nameLength);
    n.end = m_size + 1;
    return m_size++;
}

uint16_t ScanArchive::deviceIndex(uint64_t device)
{
    const auto it = m_deviceIndexes.find(device);
    if (it != m_deviceIndexes.end())
        return it->second;
    // Once 65536 devices are held, a new one throws; known devices still map, and every index fits
    // in uint16_t.
    if (m_devices.size() > 0xFFFF)
        throw std::length_error("too many file systems");
    const auto index = static_cast<uint16_t>(m_devices.size());
    m_devices.push_back(device);
    m_deviceIndexes.emplace(device, index);
    return index;
}

void ScanArchive::noteFolderWidth(uint64_t entries)
{
    if (entries <= m_widestFolder)
        return;
    m_widestFolder = entries;
    if (memoryUsed() > m_memoryLimit)
        throw std::length_error("the export needs more memory than is to spare");
}

size_t ScanArchive::memoryUsed() const
{
    // Names count by capacity, not size. The widest folder counts at 256 bytes per entry for its
    // future listing.
    return m_chunks.size() * (sizeof(ArchiveNode) << chunkBits) + m_names.capacity() + m_widestFolder * listedEntryBytes;
}
