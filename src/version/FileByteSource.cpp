#include "version/FileByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

FileByteSource::FileByteSource(const QByteArray& path)
{
    // Look before opening: opening some devices has effects of its own (a tape
    // rewinds), and a FIFO would wait for a writer.
    struct stat st {};
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    adopt(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

FileByteSource::FileByteSource(int folderFd, const QByteArray& name)
{
    struct stat st {};
    if (name.isEmpty() || ::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
        return;
    adopt(::openat(folderFd, name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
}

void FileByteSource::adopt(int fd)
{
    if (fd < 0)
        return;
    // The name may have been replaced between the look and the open.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
    m_size = static_cast<uint64_t>(st.st_size);
}

FileByteSource::~FileByteSource()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileByteSource::read(uint64_t offset, size_t length, void* out) const
{
    if (m_fd < 0 || !contains(offset, length))
        return false;
    auto* bytes = static_cast<char*>(out);
    while (length > 0) {
        const ssize_t n = ::pread(m_fd, bytes, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false; // an error, or the file shrank meanwhile
        bytes += n;
        length -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}
