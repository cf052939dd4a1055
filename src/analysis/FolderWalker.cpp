#include "analysis/FolderWalker.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int dirOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
constexpr int statFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
constexpr size_t bufferSize = 64 * 1024;

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

FolderWalker::FolderWalker(uint64_t clusterSize, dev_t device, ino_t rootInode)
    : m_clusterSize(clusterSize), m_device(device), m_rootInode(rootInode), m_buffer(bufferSize)
{
}

FolderWalker::~FolderWalker()
{
    while (m_depth > 0)
        pop();
}

const char* FolderWalker::pendingName(const Frame& parent, size_t offset)
{
    return parent.pending.data() + offset + sizeof(ino_t);
}

FolderSums FolderWalker::sumFolder(int parentFd, const char* name, ino_t inode)
{
    m_sums = {};
    m_hardLinks.clear();
    m_ancestors.clear();
    m_ancestors.insert(m_rootInode);
    if (m_ancestors.count(inode))
        return m_sums;

    const int fd = ::openat(parentFd, name, dirOpenFlags);
    if (fd < 0)
        return m_sums;
    m_baseFd = parentFd;
    m_baseName = name;
    push(fd, inode, 0);
    readTop();

    while (m_depth > 0) {
        const size_t top = m_depth - 1;
        Frame& frame = m_frames[top];
        if (frame.next >= frame.pending.size()) {
            pop();
            continue;
        }
        const size_t offset = frame.next;
        ino_t childInode;
        std::memcpy(&childInode, frame.pending.data() + offset, sizeof childInode);
        const char* childName = pendingName(frame, offset);
        frame.next = offset + sizeof(ino_t) + std::strlen(childName) + 1;

        const int childFd = ::openat(frame.fd, childName, dirOpenFlags);
        if (childFd < 0)
            continue; // unreadable or gone: adds nothing
        push(childFd, childInode, offset);
        readTop();
    }
    m_baseFd = -1;
    m_baseName = nullptr;
    return m_sums;
}

void FolderWalker::push(int fd, ino_t inode, size_t nameInParent)
{
    if (m_depth == m_frames.size())
        m_frames.emplace_back();
    Frame& frame = m_frames[m_depth];
    frame.fd = fd;
    frame.inode = inode;
    frame.pending.clear();
    frame.next = 0;
    frame.nameInParent = nameInParent;
    ++m_depth;
    m_ancestors.insert(inode);

    // Keep at most maxOpenDescriptors open: close the shallowest. Its listing has
    // been read already; it is reopened only if the walk returns to it with
    // sub-folders left to visit.
    if (m_depth - m_lowestOpen > static_cast<size_t>(maxOpenDescriptors)) {
        ::close(m_frames[m_lowestOpen].fd);
        m_frames[m_lowestOpen].fd = -1;
        ++m_lowestOpen;
    }
}

void FolderWalker::pop()
{
    const size_t top = m_depth - 1;
    Frame& frame = m_frames[top];
    if (top > 0) {
        Frame& parent = m_frames[top - 1];
        if (parent.fd < 0 && parent.next < parent.pending.size() && frame.fd >= 0) {
            if (reopen(top - 1, frame.fd))
                m_lowestOpen = top - 1;
            else
                parent.next = parent.pending.size(); // cannot come back: skip the rest
        }
    }
    if (frame.fd >= 0)
        ::close(frame.fd);
    frame.fd = -1;
    m_ancestors.erase(frame.inode);
    --m_depth;
    if (m_lowestOpen > m_depth)
        m_lowestOpen = m_depth;
}

// Reopens frame `index` from its open child: through "..", checked against the
// inode we left; if that fails, down from the nearest open ancestor by name.
bool FolderWalker::reopen(size_t index, int childFd)
{
    Frame& frame = m_frames[index];
    struct stat st {};
    int fd = ::openat(childFd, "..", dirOpenFlags & ~O_NOFOLLOW);
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == m_device && st.st_ino == frame.inode) {
        frame.fd = fd;
        return true;
    }
    if (fd >= 0)
        ::close(fd);

    // Nearest ancestor still open (the folder that holds the walk's top is always open).
    size_t start = index;
    while (start > 0 && m_frames[start - 1].fd < 0)
        --start;
    int parentFd = start == 0 ? m_baseFd : m_frames[start - 1].fd;
    for (size_t i = start; i <= index; ++i) {
        const char* name = i == 0 ? m_baseName : pendingName(m_frames[i - 1], m_frames[i].nameInParent);
        fd = ::openat(parentFd, name, dirOpenFlags);
        if (i != start && parentFd >= 0)
            ::close(parentFd);
        if (fd < 0)
            return false;
        if (::fstat(fd, &st) != 0 || st.st_dev != m_device || st.st_ino != m_frames[i].inode) {
            ::close(fd);
            return false;
        }
        parentFd = fd;
    }
    frame.fd = parentFd;
    return true;
}

// Reads the whole listing of the top folder: files are summed at once, sub-folders
// on the same file system that are not ancestors are queued by name.
void FolderWalker::readTop()
{
    Frame& frame = m_frames[m_depth - 1];
    struct stat st {};
    for (;;) {
        const ssize_t n = ::getdents64(frame.fd, m_buffer.data(), m_buffer.size());
        if (n <= 0)
            break;
        for (ssize_t pos = 0; pos < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(m_buffer.data() + pos);
            pos += entry->d_reclen;
            const char* name = entry->d_name;
            if (isDotOrDotDot(name))
                continue;
            if (::fstatat(frame.fd, name, &st, statFlags) != 0)
                continue; // vanished meanwhile
            if (S_ISDIR(st.st_mode)) {
                if (st.st_dev != m_device || m_ancestors.count(st.st_ino))
                    continue; // another file system, or a way back up
                const size_t length = std::strlen(name);
                frame.pending.append(reinterpret_cast<const char*>(&st.st_ino), sizeof(ino_t));
                frame.pending.append(name, length + 1);
                continue;
            }
            if (st.st_nlink > 1 && !m_hardLinks.insert(st.st_ino).second)
                continue; // another name of a file counted already
            const uint64_t size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
            m_sums.actual += size;
            m_sums.allocated += AllocatedBytes(size, m_clusterSize);
        }
    }
}
