#include "scan/walk/WalkStack.h"

#include "scan/index/FolderRecords.h"
#include "scan/walk/ExcludePatterns.h"
#include "scan/walk/HardLinkSet.h"
#include "scan/walk/WalkQueue.h"
#include "scan/walk/WalkVisitor.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int dirOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
constexpr int statFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
constexpr size_t bufferSize = 64 * 1024;

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

WalkStack::WalkStack(uint64_t clusterSize, dev_t device, int maxOpen, HardLinkSet& hardLinks, WalkQueue& queue)
    : m_clusterSize(clusterSize)
    , m_device(device)
    , m_maxOpen(static_cast<size_t>(std::max(maxOpen, 3)))
    , m_hardLinks(hardLinks)
    , m_queue(queue)
    , m_buffer(bufferSize)
{
}

WalkStack::~WalkStack()
{
    closeAll();
}

void WalkStack::setExcludes(const ExcludePatterns* excludes)
{
    m_excludes = excludes && !excludes->empty() ? excludes : nullptr;
}

// Whether the entry `name` of `frame` (the top one) is left out: by a pattern,
// or as a folder holding a cache tag.
bool WalkStack::leftOut(const Frame& frame, const char* name, const struct stat& st)
{
    const bool folder = S_ISDIR(st.st_mode);
    const std::string_view shortName(name);
    std::string_view path;
    if (m_excludes->needsPaths()) {
        m_path.resize(m_pathLength);
        m_path += '/';
        m_path += shortName;
        path = m_path;
    }
    if (m_excludes->excludes(shortName, path, folder))
        return true;
    return folder && m_excludes->excludeCaches && HoldsCacheTag(frame.fd, name);
}

void WalkStack::closeAll()
{
    for (size_t i = 0; i < m_depth; ++i) {
        if (m_frames[i].fd >= 0)
            ::close(m_frames[i].fd);
        m_frames[i].fd = -1;
    }
    m_depth = 0;
    m_lowestOpen = 1;
}

const char* WalkStack::pendingName(const Frame& parent, size_t offset)
{
    return parent.pending.data() + offset + sizeof(ino_t);
}

// Takes the next pending sub-folder of frame `index` and opens it: its descriptor
// (-1 when it is unreadable or gone, which adds nothing; errno says why), inode,
// offset and name.
int WalkStack::openPending(size_t index, ino_t& inode, size_t& offset, const char*& name)
{
    Frame& frame = m_frames[index];
    offset = frame.next;
    std::memcpy(&inode, frame.pending.data() + offset, sizeof inode);
    name = pendingName(frame, offset);
    frame.next = offset + sizeof(ino_t) + std::strlen(name) + 1 + (m_visitor ? sizeof(struct stat) : 0);
    --frame.left;
    return openIn(index, name);
}

// Opens the folder `name` inside the open frame `index`. Out of descriptors, it
// closes this stack's shallowest open level (reopened when the walk comes back
// to it) and tries again; with none to close, it waits a moment for other
// threads to close some. -1 with errno when it cannot.
int WalkStack::openIn(size_t index, const char* name)
{
    for (int attempt = 0;; ++attempt) {
        const int fd = ::openat(m_frames[index].fd, name, dirOpenFlags);
        if (fd >= 0 || (errno != EMFILE && errno != ENFILE))
            return fd;
        const int error = errno;
        if (!closeShallowest(index)) {
            if (attempt >= 3) {
                errno = error;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// Closes the shallowest open level other than the task's folder, the top and
// `keep`; false when there is none.
bool WalkStack::closeShallowest(size_t keep)
{
    if (m_lowestOpen + 1 >= m_depth || m_lowestOpen == keep)
        return false;
    ::close(m_frames[m_lowestOpen].fd);
    m_frames[m_lowestOpen].fd = -1;
    ++m_lowestOpen;
    m_maxOpen = std::max<size_t>(3, 1 + m_depth - m_lowestOpen);
    return true;
}

// The path of frame `index` relative to the scanned folder: built only to name
// a folder that cannot be read.
std::string WalkStack::pathOf(size_t index) const
{
    std::string path = m_basePath;
    for (size_t k = 1; k <= index; ++k) {
        path += '/';
        path += pendingName(m_frames[k - 1], m_frames[k].nameInParent);
    }
    return path;
}

// Notes a folder that could not be read: frame `index` itself, or its sub-folder
// `child`. Entries that vanished meanwhile are no fault of the walk.
void WalkStack::noteUnread(size_t index, const char* child, int error)
{
    if (error == ENOENT || error == ENOTDIR)
        return;
    std::string path = pathOf(index);
    if (child) {
        path += '/';
        path += child;
    }
    m_unread.add(QByteArray::fromStdString(path), error);
    if (!child && m_records)
        m_records->addUnread(m_frames[index].record);
}

// Records the sub-folder `child` (inode `inode`) of frame `index`, which could
// not be opened: it holds nothing that was read, and one unread folder.
void WalkStack::recordUnread(size_t index, const char* child, ino_t inode, int error)
{
    struct stat st {};
    if (!m_records || error == ENOENT || error == ENOTDIR || ::fstatat(m_frames[index].fd, child, &st, statFlags) != 0)
        return;
    const auto depth = static_cast<uint32_t>(m_base.size() + index + 1);
    m_records->addUnread(m_records->open(inode, m_frames[index].record, depth, st));
}

FolderSums WalkStack::walk(WalkTask task)
{
    m_sums = {};
    m_keepFolders = false;
    WalkPart* const part = m_visitor ? task.part : nullptr;
    if (part)
        m_visitor->beginPart(part);
    if (m_queue.stopped()) {
        ::close(task.fd);
        if (part)
            m_visitor->endPart();
        return m_sums;
    }
    try {
        m_base = std::move(task.ancestors);
        m_basePath = std::move(task.path);
        m_taskParent = task.parentRecord;
        m_ancestors.clear();
        m_ancestors.insert(m_base.begin(), m_base.end());
        m_lowestOpen = 1;
    } catch (...) {
        ::close(task.fd);
        throw;
    }
    try {
        push(task.fd, task.inode, 0);
        if (m_visitor) {
            const size_t slash = m_basePath.rfind('/');
            visitEntered(task.fd, m_basePath.c_str() + (slash == std::string::npos ? 0 : slash + 1));
        }
        readTop();

        while (m_depth > 0 && !m_queue.stopped()) {
            if (m_queue.wantsWork() && !m_keepFolders)
                share();
            Frame& frame = m_frames[m_depth - 1];
            if (!frame.handedOff.empty())
                placeHandedOff(frame);
            if (frame.left == 0) {
                pop();
                continue;
            }
            ino_t childInode;
            size_t offset;
            const char* childName;
            const int childFd = openPending(m_depth - 1, childInode, offset, childName);
            const int openError = childFd < 0 ? errno : 0;
            if (childFd < 0) {
                noteUnread(m_depth - 1, childName, openError);
                recordUnread(m_depth - 1, childName, childInode, openError);
            }
            if (m_visitor)
                visitPending(frame, offset, childFd, openError);
            if (childFd >= 0) {
                push(childFd, childInode, offset);
                readTop();
            }
        }
        if (m_visitor)
            leaveOpenFolders();
    } catch (...) {
        m_counted.flush();
        closeAll();
        throw;
    }
    m_counted.flush(); // the sums go to the queue now: the counters keep up with them
    closeAll(); // levels left open by a stopped walk
    if (part)
        m_visitor->endPart();
    return m_sums;
}

// A stopped walk still closes what it told the visitor of, so that what it
// wrote stays whole.
void WalkStack::leaveOpenFolders()
{
    for (size_t i = m_depth; i-- > 0;) {
        placeHandedOff(m_frames[i]);
        m_visitor->leaveFolder();
    }
}

// Tells the visitor of the sub-folders handed on from `frame` (the top one),
// where they belong: before the pending ones left.
void WalkStack::placeHandedOff(Frame& frame)
{
    for (const HandedOff& folder : frame.handedOff) {
        if (folder.part)
            m_visitor->placePart(folder.part);
        else if (folder.seen)
            TellUnopenedFolder(*m_visitor, pendingName(frame, folder.offset), folder.st, folder.error);
    }
    frame.handedOff.clear();
}

// Hands one sub-folder to the queue: the next one of the shallowest open level
// that keeps at least one more for this thread, since shallow folders tend to
// hold the most work. Levels past maxSharedDepth keep theirs.
void WalkStack::share()
{
    // The open levels: the task's folder, then [m_lowestOpen, m_depth).
    for (size_t i = 0; i < m_depth && m_base.size() + i < maxSharedDepth; i = i == 0 ? m_lowestOpen : i + 1) {
        Frame& frame = m_frames[i];
        if (frame.left < 2)
            continue;
        WalkTask task;
        task.ancestors.reserve(m_base.size() + i + 1);
        task.ancestors = m_base;
        for (size_t k = 0; k <= i; ++k)
            task.ancestors.push_back(m_frames[k].inode);
        size_t offset;
        const char* name;
        task.fd = openPending(i, task.inode, offset, name);
        if (task.fd < 0) {
            if (errno == EMFILE || errno == ENFILE) {
                frame.next = offset; // no descriptor to hand on: the walk opens it itself later
                ++frame.left;
            } else {
                const int error = errno;
                noteUnread(i, name, error);
                recordUnread(i, name, task.inode, error);
                if (m_visitor) {
                    HandedOff unread;
                    unread.offset = offset;
                    unread.seen = ::fstatat(frame.fd, name, &unread.st, statFlags) == 0; // gone meanwhile: not told
                    unread.error = error;
                    frame.handedOff.push_back(unread);
                }
            }
            return;
        }
        try {
            if (m_visitor) {
                task.part = m_visitor->handOffFrom(m_depth - 1 - i);
                if (!task.part) {
                    // Too many parts wait already: this task walks the rest itself.
                    ::close(task.fd);
                    frame.next = offset;
                    ++frame.left;
                    m_keepFolders = true;
                    return;
                }
                HandedOff handed;
                handed.part = task.part;
                handed.offset = offset;
                frame.handedOff.push_back(handed);
            }
            task.path = pathOf(i) + '/' + name;
        } catch (...) {
            ::close(task.fd);
            throw;
        }
        task.parentRecord = frame.record;
        m_queue.give(std::move(task));
        ++m_shared;
        return;
    }
}

// Takes `fd` over: it is closed if the level cannot be added.
void WalkStack::push(int fd, ino_t inode, size_t nameInParent)
{
    try {
        m_ancestors.insert(inode);
        if (m_depth == m_frames.size())
            m_frames.emplace_back();
    } catch (...) {
        ::close(fd);
        throw;
    }
    Frame& frame = m_frames[m_depth];
    frame.fd = fd;
    frame.inode = inode;
    frame.pending.clear();
    frame.next = 0;
    frame.left = 0;
    frame.nameInParent = nameInParent;
    frame.record = FolderRecords::none;
    struct stat st {};
    if (m_records && ::fstat(fd, &st) == 0) {
        const uint64_t parent = m_depth > 0 ? m_frames[m_depth - 1].record : m_taskParent;
        try {
            frame.record = m_records->open(inode, parent, static_cast<uint32_t>(m_base.size() + m_depth), st);
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    frame.handedOff.clear();
    ++m_depth;

    // Keep at most m_maxOpen open: the task's folder and the deepest levels. The
    // level closed is the shallowest of the others; its listing has been read
    // already, and it is reopened only if the walk returns to it with sub-folders
    // left to visit.
    if (1 + m_depth - m_lowestOpen > m_maxOpen) {
        ::close(m_frames[m_lowestOpen].fd);
        m_frames[m_lowestOpen].fd = -1;
        ++m_lowestOpen;
    }
}

// Tells the visitor of the sub-folder just taken from `parent`'s pending ones.
void WalkStack::visitPending(const Frame& parent, size_t offset, int fd, int openError)
{
    const char* name = pendingName(parent, offset);
    struct stat st {};
    if (fd >= 0) {
        std::memcpy(&st, name + std::strlen(name) + 1, sizeof st); // as listed
        m_visitor->enterFolder(name, st);
    } else if (::fstatat(parent.fd, name, &st, statFlags) == 0)
        TellUnopenedFolder(*m_visitor, name, st, openError); // gone meanwhile: not told
}

// Tells the visitor of the folder `fd` the walk enters.
void WalkStack::visitEntered(int fd, const char* name)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        st.st_mode = S_IFDIR;
    m_visitor->enterFolder(name, st);
}

void WalkStack::pop()
{
    const size_t top = m_depth - 1;
    Frame& frame = m_frames[top];
    if (m_visitor)
        m_visitor->leaveFolder();
    if (top > 0) {
        Frame& parent = m_frames[top - 1];
        if (parent.fd < 0 && parent.left > 0) {
            bool reopened = reopen(top - 1, frame.fd);
            if (!reopened && (errno == EMFILE || errno == ENFILE) && frame.fd >= 0) {
                ::close(frame.fd); // one descriptor more for the way down from an open level
                frame.fd = -1;
                reopened = reopen(top - 1, -1);
            }
            if (reopened) {
                m_lowestOpen = top - 1;
            } else {
                noteUnread(top - 1, nullptr, errno); // cannot come back: the rest is left out
                parent.left = 0;
            }
        }
    }
    if (frame.fd >= 0)
        ::close(frame.fd);
    frame.fd = -1;
    m_ancestors.erase(frame.inode);
    --m_depth;
    if (m_lowestOpen > m_depth)
        m_lowestOpen = std::max<size_t>(m_depth, 1);
}

// Reopens frame `index` (never 0, which stays open) from its child: through "..",
// checked against the inode we left; if that fails, down from the nearest open
// ancestor by name, each step checked likewise.
bool WalkStack::reopen(size_t index, int childFd)
{
    Frame& frame = m_frames[index];
    struct stat st {};
    int fd = childFd >= 0 ? ::openat(childFd, "..", dirOpenFlags & ~O_NOFOLLOW) : -1;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == m_device && st.st_ino == frame.inode) {
        frame.fd = fd;
        return true;
    }
    if (fd >= 0)
        ::close(fd);

    size_t start = index;
    while (m_frames[start - 1].fd < 0)
        --start; // ends at 1 at the latest: frame 0 is open
    int parentFd = m_frames[start - 1].fd;
    for (size_t i = start; i <= index; ++i) {
        fd = ::openat(parentFd, pendingName(m_frames[i - 1], m_frames[i].nameInParent), dirOpenFlags);
        if (i != start)
            ::close(parentFd);
        if (fd < 0)
            return false;
        if (::fstat(fd, &st) != 0 || st.st_dev != m_device || st.st_ino != m_frames[i].inode) {
            ::close(fd);
            errno = ENOENT; // replaced meanwhile: what was there is gone
            return false;
        }
        parentFd = fd;
    }
    frame.fd = parentFd;
    return true;
}

// Reads the whole listing of the top folder: files are summed at once, sub-folders
// on the same file system that are not ancestors are queued by name.
void WalkStack::readTop()
{
    Frame& frame = m_frames[m_depth - 1];
    struct stat st {};
    bool noted = false; // one note per folder, however many entries fail
    const FolderSums before = m_sums; // what the folder's own files add is recorded
    bool complete = true;
    if (m_excludes && m_excludes->needsPaths()) {
        m_path = pathOf(m_depth - 1); // once per folder, not per entry
        m_pathLength = m_path.size();
    }
    while (!m_queue.stopped()) {
        const ssize_t n = ::getdents64(frame.fd, m_buffer.data(), m_buffer.size());
        if (n < 0) {
            noteUnread(m_depth - 1, nullptr, errno);
            complete = false;
        }
        if (n <= 0)
            break;
        // The batch's entries and bytes go to the counters together, once.
        const FolderSums batchStart = m_sums;
        uint64_t reached = 0;
        for (ssize_t pos = 0; pos < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(m_buffer.data() + pos);
            pos += entry->d_reclen;
            const char* name = entry->d_name;
            if (isDotOrDotDot(name))
                continue;
            if (::fstatat(frame.fd, name, &st, statFlags) != 0) {
                // Vanished meanwhile (no note), or cannot be looked at: a folder
                // that is readable but not searchable.
                if (!noted && errno != ENOENT) {
                    noteUnread(m_depth - 1, nullptr, errno);
                    noted = true;
                    complete = false;
                }
                continue;
            }
            ++reached;
            if (m_excludes && leftOut(frame, name, st)) {
                ++m_excluded;
                if (m_visitor)
                    m_visitor->excludedEntry(name, st);
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                if (st.st_dev != m_device || m_ancestors.count(st.st_ino)) {
                    if (m_visitor)
                        m_visitor->skippedFolder(name, st, st.st_dev != m_device ? WalkVisitor::Skipped::otherFileSystem
                                                                                 : WalkVisitor::Skipped::ancestor);
                    continue; // another file system, or a way back up
                }
                frame.pending.append(reinterpret_cast<const char*>(&st.st_ino), sizeof(ino_t));
                frame.pending.append(name, std::strlen(name) + 1);
                if (m_visitor) // what the visitor is told when the walk enters it
                    frame.pending.append(reinterpret_cast<const char*>(&st), sizeof st);
                ++frame.left;
                continue;
            }
            if (m_visitor)
                m_visitor->file(name, st);
            if (st.st_nlink > 1 && !m_hardLinks.firstSight(st.st_ino))
                continue; // another name of a file counted already
            const uint64_t size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
            m_sums += FolderSums{size, AllocatedBytes(size, m_clusterSize)};
        }
        if (m_counted.counting())
            m_counted.addEntries(reached, {m_sums.actual - batchStart.actual, m_sums.allocated - batchStart.allocated});
    }
    if (m_records)
        m_records->addFiles(frame.record, {m_sums.actual - before.actual, m_sums.allocated - before.allocated});
    if (m_visitor)
        m_visitor->listed(complete);
}
