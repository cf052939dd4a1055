#include "tree/KeptTreeExport.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using kept_detail::LinkKey;
using kept_detail::LinkKeyHash;

// What the export says of the hard links under the top folder: how many names
// each has there, and the device of the top folder, which every counted entry
// lies on (a walk enters no other file system). Without hard links the device
// is not known, and the export names none.
struct Links {
    std::unordered_map<LinkKey, uint32_t, LinkKeyHash> names;
    uint64_t topDevice = 0;
    bool anyLink = false;
};

// The folders entered below `top`: all but excluded ones, whose entries a walk
// does not tell.
template <typename Visit>
void ForEachWrittenEntry(const KeptTree& tree, uint32_t top, Visit&& visit)
{
    std::vector<uint32_t> next{tree.entry(top).firstChild};
    while (!next.empty()) {
        const uint32_t index = next.back();
        if (index == KeptEntry::none) {
            next.pop_back();
            continue;
        }
        const KeptEntry& e = tree.entry(index);
        next.back() = e.nextSibling;
        visit(index, e);
        if (e.is(KeptEntry::folder) && !e.is(KeptEntry::excluded))
            next.push_back(e.firstChild);
    }
}

Links LinksUnder(const KeptTree& tree, uint32_t top)
{
    Links links;
    ForEachWrittenEntry(tree, top, [&](uint32_t index, const KeptEntry& e) {
        if (!e.is(KeptEntry::hardLink) || e.is(KeptEntry::folder))
            return;
        if (const KeptLink* link = tree.link(index)) {
            ++links.names[LinkKey{link->device, link->inode}];
            if (!links.anyLink)
                links.topDevice = link->device;
            links.anyLink = true;
        }
    });
    return links;
}

class TreeWriter {
public:
    TreeWriter(const KeptTree& tree, ExportWriter& writer, const Links& links)
        : m_tree(tree), m_writer(writer), m_links(links)
    {
    }

    void write(uint32_t top, const QByteArray& topName)
    {
        const KeptEntry& t = m_tree.entry(top);
        tell(t);
        m_writer.enterFolder(topName.constData(), statOf(top, t));
        m_writer.listed(!t.is(KeptEntry::unread));
        std::vector<uint32_t> open{t.firstChild}; // the child to tell next of each open folder
        while (!open.empty()) {
            const uint32_t index = open.back();
            if (index == KeptEntry::none) {
                m_writer.leaveFolder();
                open.pop_back();
                continue;
            }
            const KeptEntry& e = m_tree.entry(index);
            open.back() = e.nextSibling;
            const char* const name = m_tree.name(index).data(); // ends in a zero byte in the name block
            tell(e);
            const struct stat st = statOf(index, e);
            if (e.is(KeptEntry::excluded)) {
                if (e.is(KeptEntry::folder) && e.is(KeptEntry::otherFileSystem))
                    m_writer.skippedFolder(name, st, WalkVisitor::Skipped::otherFileSystem);
                else
                    m_writer.excludedEntry(name, st);
            } else if (!e.is(KeptEntry::folder)) {
                if (!e.is(KeptEntry::summed)) // a folders-only tree's files are no entries
                    m_writer.file(name, st);
            } else if (e.is(KeptEntry::unread) && e.firstChild == KeptEntry::none) {
                m_writer.unreadFolder(name, st);
            } else {
                m_writer.enterFolder(name, st);
                m_writer.listed(!e.is(KeptEntry::unread));
                open.push_back(e.firstChild);
            }
        }
    }

private:
    // Tells the writer which of the entry's fields the tree does not hold.
    void tell(const KeptEntry& e)
    {
        m_writer.setUnknown(ExportEntries::unknownOwner | (m_links.anyLink ? 0 : ExportEntries::unknownDevice)
                            | (e.is(KeptEntry::hasMode) ? 0 : ExportEntries::unknownMode)
                            | (e.is(KeptEntry::hasModified) ? 0 : ExportEntries::unknownModified));
    }

    struct stat statOf(uint32_t index, const KeptEntry& e) const
    {
        struct stat st {};
        const bool folder = e.is(KeptEntry::folder);
        st.st_mode = e.is(KeptEntry::hasMode) ? e.mode : (folder ? S_IFDIR : S_IFREG);
        // A mode that lost its type still says what the entry is.
        if ((st.st_mode & S_IFMT) == 0 || folder != S_ISDIR(st.st_mode))
            st.st_mode = (st.st_mode & ~S_IFMT) | (folder ? S_IFDIR : S_IFREG);
        st.st_mtime = e.is(KeptEntry::hasModified) ? e.modified : 0;
        st.st_dev = m_links.topDevice;
        st.st_nlink = 1;
        if (!folder) {
            st.st_size = static_cast<off_t>(std::min<uint64_t>(e.actual, INT64_MAX));
            st.st_blocks = static_cast<blkcnt_t>(std::min<uint64_t>(m_tree.allocated(e), INT64_MAX) / 512);
            if (e.is(KeptEntry::hardLink)) {
                if (const KeptLink* link = m_tree.link(index)) {
                    st.st_ino = link->inode;
                    const auto found = m_links.names.find({link->device, link->inode});
                    const uint32_t names = found == m_links.names.end() ? 0 : found->second;
                    st.st_nlink = std::max<uint32_t>(names, 2);
                }
            }
        }
        return st;
    }

    const KeptTree& m_tree;
    ExportWriter& m_writer;
    const Links& m_links;
};

} // namespace

int WriteKeptTreeExport(int fd, const KeptTree& tree, uint32_t folder, const QByteArray& topName,
                        const ExportWriter::Header& header)
{
    const Links links = LinksUnder(tree, folder);
    ExportWriter writer(fd, header);
    TreeWriter(tree, writer, links).write(folder, topName);
    return writer.finish();
}
