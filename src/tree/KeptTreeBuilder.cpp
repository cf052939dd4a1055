/*
 * Builds a KeptTree from the events of a walk, from an opened archive, or from another tree cut
 * down to its folders. KeptTreeStore owns the chunks of entries and names and locks only to hand
 * out a whole chunk, to take in a filler's results, or to give up the tree. Each KeptTreeFiller
 * fills its own chunks without locking. It keeps a stack of open folders so that each new entry is
 * linked as the last child of the innermost one, and it gathers hard-link records. A folder handed
 * to another thread has its entry reserved and linked by the handing thread (handOff, placePart);
 * the walking thread then fills it after beginPart. finish() must reach the store before take()
 * sorts the links and moves the tree out.
 */
#include "tree/KeptTreeBuilder.h"

#include "exchange/ScanArchive.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

KeptTreeStore::KeptTreeStore(uint64_t clusterSize)
{
    m_tree.m_clusterSize = clusterSize;
}

KeptTreeStore::EntryChunk KeptTreeStore::takeEntries()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Entry indices are 32-bit, with the chunk number in the bits above chunkBits, so the number
    // of chunks stays one below 2^(32 - chunkBits).
    if (m_tree.m_chunks.size() >= (size_t(1) << (32 - KeptTree::chunkBits)) - 1)
        throw std::length_error("too many entries to keep");
    // The entries are left unset; the filler writes every slot it hands out before it uses it.
    m_tree.m_chunks.push_back(std::make_unique_for_overwrite<KeptEntry[]>(KeptTree::chunkEntries));
    const auto base = static_cast<uint32_t>((m_tree.m_chunks.size() - 1) << KeptTree::chunkBits);
    return {m_tree.m_chunks.back().get(), base};
}

KeptTreeStore::NameChunk KeptTreeStore::takeNames()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Name offsets are 32-bit, so no more than 2^32 / nameChunkBytes chunks can be addressed.
    if (m_tree.m_names.size() >= (size_t(1) << 32) / KeptTree::nameChunkBytes)
        throw std::length_error("too many names to keep");
    m_tree.m_names.push_back(std::make_unique_for_overwrite<char[]>(KeptTree::nameChunkBytes));
    NameChunk chunk{m_tree.m_names.back().get(),
                    static_cast<uint32_t>((m_tree.m_names.size() - 1) * KeptTree::nameChunkBytes), 0};
    if (chunk.base == 0) { // offset 0 is the empty name, of a folder handed on but never walked
        chunk.bytes[0] = '\0';
        chunk.used = 1;
    }
    return chunk;
}

void KeptTreeStore::addFilled(uint64_t entries, std::vector<KeptLink>& links)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_tree.m_count += entries;
    // Links arrive in the order the fillers finish; take() puts them in order.
    m_tree.m_links.insert(m_tree.m_links.end(), links.begin(), links.end());
    links.clear();
}

KeptTree KeptTreeStore::take()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Sorted by entry index once, after every filler has added its records.
    std::sort(m_tree.m_links.begin(), m_tree.m_links.end(),
              [](const KeptLink& a, const KeptLink& b) { return a.entry < b.entry; });
    m_tree.m_links.shrink_to_fit();
    KeptTree tree = std::move(m_tree);
    // Resets the moved-from tree so the store can be filled again with the same cluster size.
    m_tree = KeptTree();
    m_tree.m_clusterSize = tree.m_clusterSize;
    return tree;
}

KeptTreeFiller::KeptTreeFiller(KeptTreeStore& store) : m_store(store)
{
}

KeptEntry* KeptTreeFiller::slot(uint32_t& index)
{
    // m_entriesUsed starts at chunkEntries, so the first call also takes a chunk. The new entry's
    // index is the chunk's base plus its place in the chunk: base 4096 and 3 used gives 4099.
    if (m_entriesUsed == KeptTree::chunkEntries) {
        m_entries = m_store.takeEntries();
        m_entriesUsed = 0;
    }
    index = m_entries.base + m_entriesUsed;
    ++m_filled;
    return &m_entries.entries[m_entriesUsed++];
}

uint32_t KeptTreeFiller::storeName(const char* name, size_t length)
{
    // A name and its zero byte must fit in one fresh chunk, so the length has to be below
    // nameChunkBytes.
    if (length >= KeptTree::nameChunkBytes)
        throw std::length_error("a name too long to keep");
    // Takes a new chunk when fewer than length + 1 bytes are left. With 10 bytes left, a 10-byte
    // name needs 11 and goes to a new chunk. m_names starts full, so the first name always takes
    // one.
    if (KeptTree::nameChunkBytes - m_names.used <= length)
        m_names = m_store.takeNames();
    const uint32_t offset = m_names.base + m_names.used;
    std::memcpy(m_names.bytes + m_names.used, name, length);
    m_names.bytes[m_names.used + length] = '\0';
    m_names.used += static_cast<uint32_t>(length) + 1;
    return offset;
}

// Links an entry as the last child of the folder open last, or makes it the root.
void KeptTreeFiller::link(uint32_t index, KeptEntry* e)
{
    // With no folder open, the entry becomes the tree's root and gets no parent link.
    if (m_open.empty()) {
        m_store.setRoot(index);
        return;
    }
    Open& parent = m_open.back();
    if (parent.lastChild)
        parent.lastChild->nextSibling = index;
    else
        parent.folder->firstChild = index;
    parent.lastChild = e;
}

uint32_t KeptTreeFiller::append(const char* name, size_t length, const KeptEntry& fields, uint64_t device,
                                uint64_t inode)
{
    uint32_t index = 0;
    KeptEntry* e = slot(index);
    *e = fields;
    e->firstChild = e->nextSibling = KeptEntry::none;
    e->nameOffset = storeName(name, length);
    if (e->is(KeptEntry::hardLink))
        m_links.push_back({index, device, inode});
    link(index, e);
    return index;
}

void KeptTreeFiller::open(uint32_t index)
{
    // The entry appended last is in the chunk being filled.
    m_open.push_back({&m_entries.entries[index - m_entries.base], nullptr});
}

void KeptTreeFiller::close()
{
    // Closing with nothing open does nothing, so extra closes are harmless.
    if (!m_open.empty())
        m_open.pop_back();
}

// Sets every field of `e` but nextSibling, which the thread that linked it owns.
void KeptTreeFiller::fill(KeptEntry& e, const char* name, const struct stat& st, uint16_t flags, bool linkable)
{
    const bool folder = S_ISDIR(st.st_mode);
    // Folders, and files with a zero or negative size, get an actual size of 0.
    e.actual = folder || st.st_size <= 0 ? 0 : static_cast<uint64_t>(st.st_size);
    e.modified = st.st_mtime;
    e.firstChild = KeptEntry::none;
    e.mode = static_cast<uint16_t>(st.st_mode);
    e.nameOffset = storeName(name, std::strlen(name));
    e.flags = flags | KeptEntry::hasModified | KeptEntry::hasMode | (folder ? KeptEntry::folder : 0);
    // Only a non-folder with more than one name is marked, and only when it is linkable; a
    // handed-on folder's entry never gets a link record.
    if (linkable && !folder && st.st_nlink > 1)
        e.flags |= KeptEntry::hardLink;
}

uint32_t KeptTreeFiller::add(const char* name, const struct stat& st, uint16_t flags)
{
    // No new slot and no link(): placePart already linked this entry under its parent in the
    // handing thread.
    if (m_pending) { // the sub-folder of a part: its entry was taken when it was handed on
        Part* part = m_pending;
        m_pending = nullptr;
        fill(*part->entry, name, st, flags, false);
        m_open.push_back({part->entry, nullptr});
        return part->index;
    }
    uint32_t index = 0;
    KeptEntry* e = slot(index);
    e->nextSibling = KeptEntry::none;
    fill(*e, name, st, flags, true);
    if (e->is(KeptEntry::hardLink))
        m_links.push_back({index, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
    link(index, e);
    // Every add leaves its entry open. file, unreadFolder, skippedFolder and excludedEntry pop it
    // at once; enterFolder keeps it until leaveFolder.
    m_open.push_back({e, nullptr});
    return index;
}

void KeptTreeFiller::file(const char* name, const struct stat& st)
{
    add(name, st, 0);
    m_open.pop_back();
}

void KeptTreeFiller::enterFolder(const char* name, const struct stat& st)
{
    add(name, st, 0);
}

void KeptTreeFiller::listed(bool complete)
{
    // A listing that could not be completed marks the innermost open folder as unread.
    if (!complete && !m_open.empty())
        m_open.back().folder->flags |= KeptEntry::unread;
}

void KeptTreeFiller::leaveFolder()
{
    close();
}

void KeptTreeFiller::unreadFolder(const char* name, const struct stat& st)
{
    add(name, st, KeptEntry::unread);
    m_open.pop_back();
}

void KeptTreeFiller::skippedFolder(const char* name, const struct stat& st, Skipped why)
{
    // A way back up is an ordinary empty folder; a mount point holds nothing counted.
    add(name, st, why == Skipped::otherFileSystem ? KeptEntry::excluded | KeptEntry::otherFileSystem : 0);
    m_open.pop_back();
}

void KeptTreeFiller::excludedEntry(const char* name, const struct stat& st)
{
    add(name, st, KeptEntry::excluded); // kept, marked: views show it, sums leave it out
    m_open.pop_back();
}

WalkPart* KeptTreeFiller::handOff()
{
    uint32_t index = 0;
    // The slot is taken from this thread's chunk, so its index and address belong to the handing
    // thread.
    KeptEntry* e = slot(index);
    // What a part that is never walked (a cancelled walk) shows: an unread,
    // nameless folder.
    *e = KeptEntry{};
    e->flags = KeptEntry::folder | KeptEntry::unread;
    // m_parts is a deque, so the address returned stays valid as more parts are pushed; partOf
    // turns it back into the Part.
    m_parts.push_back({e, index});
    return reinterpret_cast<WalkPart*>(&m_parts.back());
}

void KeptTreeFiller::placePart(WalkPart* part)
{
    const Part* p = partOf(part);
    // Unlike link(), a part never becomes the root; with nothing open it is left unlinked.
    if (m_open.empty())
        return;
    Open& parent = m_open.back();
    if (parent.lastChild)
        parent.lastChild->nextSibling = p->index;
    else
        parent.folder->firstChild = p->index;
    parent.lastChild = p->entry;
}

void KeptTreeFiller::beginPart(WalkPart* part)
{
    // The next add() fills this part's reserved entry instead of taking a new slot.
    m_pending = partOf(part);
}

void KeptTreeFiller::endPart()
{
    m_pending = nullptr;
}

void KeptTreeFiller::finish()
{
    // addFilled empties m_links and m_filled is zeroed, so calling finish again adds nothing
    // twice.
    m_store.addFilled(m_filled, m_links);
    m_filled = 0;
}

// m_store is declared before m_first, so the store exists when the first filler binds to it.
KeptTreeBuilder::KeptTreeBuilder(uint64_t clusterSize) : ThreadVisitors(m_first), m_store(clusterSize), m_first(m_store)
{
}

KeptTreeBuilder::~KeptTreeBuilder() = default;

std::unique_ptr<WalkVisitor> KeptTreeBuilder::newThreadVisitor()
{
    // Each further walking thread gets its own filler on the shared store.
    return std::make_unique<KeptTreeFiller>(m_store);
}

KeptTree KeptTreeBuilder::take()
{
    // Every filler must pass its count and links to the store before take() sorts the links.
    m_first.finish();
    forEachThreadVisitor([](WalkVisitor& visitor) { static_cast<KeptTreeFiller&>(visitor).finish(); });
    return m_store.take();
}

KeptTree KeptTreeFromArchive(const ScanArchive& archive, uint64_t clusterSize)
{
    KeptTreeStore store(clusterSize);
    KeptTreeFiller filler(store);
    // Archive nodes come in preorder: a folder's node.end is one past its last descendant. A
    // folder at 0 with end 3 holds nodes 1 and 2 and is closed when i reaches 3.
    std::vector<uint32_t> ends;    // of the folders open, innermost last
    std::vector<uint16_t> devices; // their devices
    for (uint32_t i = 0; i < archive.size(); ++i) {
        while (!ends.empty() && i >= ends.back()) {
            filler.close();
            ends.pop_back();
            devices.pop_back();
        }
        const ArchiveNode& n = archive.node(i);
        KeptEntry fields;
        // Folders carry no actual size, and a node without a modification time gets 0.
        fields.actual = n.is(ArchiveNode::folder) ? 0 : n.actual;
        fields.modified = n.is(ArchiveNode::hasModified) ? n.modified : 0;
        fields.mode = static_cast<uint16_t>(n.mode);
        fields.flags = (n.is(ArchiveNode::folder) ? KeptEntry::folder : 0)
            | (n.is(ArchiveNode::hasModified) ? KeptEntry::hasModified : 0)
            | (n.is(ArchiveNode::hasMode) ? KeptEntry::hasMode : 0)
            | (n.is(ArchiveNode::hardLink) ? KeptEntry::hardLink : 0)
            | (n.is(ArchiveNode::readError) ? KeptEntry::unread : 0)
            | (n.is(ArchiveNode::excluded) ? KeptEntry::excluded : 0);
        // A folder of another file system is not entered by a walk: it adds nothing.
        if (n.is(ArchiveNode::folder) && !devices.empty() && n.device != devices.back())
            fields.flags |= KeptEntry::excluded | KeptEntry::otherFileSystem;
        const QByteArray name = archive.name(i);
        const uint32_t index = filler.append(name.constData(), static_cast<size_t>(name.size()), fields,
                                             archive.deviceOf(i), n.inode);
        // A folder with end == i + 1 has no descendants and is never opened.
        if (n.is(ArchiveNode::folder) && n.end > i + 1) {
            filler.open(index);
            ends.push_back(n.end);
            devices.push_back(n.device);
        }
    }
    filler.finish();
    return store.take();
}

KeptTree KeptFoldersOnly(const KeptTree& tree)
{
    KeptTreeStore store(tree.clusterSize());
    if (tree.empty())
        return store.take();
    KeptTreeFiller filler(store);
    auto copy = [&](uint32_t index) {
        KeptEntry fields = tree.entry(index);
        // Copies drop the hard-link mark and pass no device or inode, so the new tree has no link
        // records.
        fields.flags &= static_cast<uint16_t>(~KeptEntry::hardLink);
        const std::string_view name = tree.name(index);
        return filler.append(name.data(), name.size(), fields, 0, 0);
    };
    struct Files {
        uint64_t actual = 0;
        uint64_t allocated = 0;
        bool any = false;
    };
    std::vector<Files> open;
    // The root is copied and opened by hand; WalkKeptTree tells enter() only for folders below the
    // top, but tells leave() for the top too, which closes the root last.
    filler.open(copy(tree.root()));
    open.emplace_back();
    WalkKeptTree(
        tree, tree.root(),
        [&](uint32_t index, const KeptEntry&, int) {
            filler.open(copy(index));
            open.emplace_back();
            return true;
        },
        [&](uint32_t index, const KeptEntry& e, bool counted) {
            if (e.is(KeptEntry::folder)) { // excluded: kept as the mark it is
                copy(index);
                return;
            }
            // Files that add nothing, such as excluded ones or a repeated name of a hard link, are
            // left out of the sums.
            if (!counted)
                return;
            Files& files = open.back();
            files.actual = SaturatingAdd(files.actual, e.actual);
            files.allocated = SaturatingAdd(files.allocated, tree.allocated(e));
            files.any = true;
        },
        [&](uint32_t, const KeptEntry&) {
            const Files files = open.back();
            open.pop_back();
            if (files.any) {
                KeptEntry summed;
                summed.flags = KeptEntry::summed;
                summed.actual = files.actual;
                // The summed entry carries the allocated total in its modified field, capped so
                // that it fits a signed 64-bit value.
                summed.modified = static_cast<int64_t>(std::min<uint64_t>(files.allocated, INT64_MAX));
                static constexpr char name[] = "(Files)";
                filler.append(name, sizeof name - 1, summed, 0, 0);
            }
            filler.close();
        });
    filler.finish();
    // Set before take() so the mark moves out with the tree.
    store.setFoldersOnly();
    return store.take();
}
