#include "report/FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int WriteAllBytes(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        left -= n;
    }
    return 0;
}

int CreateReportFile(const QByteArray& fileName)
{
    return ::open(fileName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int CloseReportFile(int fd, int error)
{
    // A file system may take the data now and fail to store it later (a full
    // disk behind a network share or a quota, a failing device): fsync makes
    // that failure show here, and close reports what is left. A device that
    // cannot be synchronised (EINVAL, EROFS) has nothing more to store.
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        error = errno;
    // close() is not retried on EINTR: on Linux the descriptor is gone either way.
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    return error != 0 ? error : closeError;
}

int SaveBytesToFile(const QByteArray& fileName, const QByteArray& bytes)
{
    const int fd = CreateReportFile(fileName);
    if (fd < 0)
        return errno;
    return CloseReportFile(fd, WriteAllBytes(fd, bytes));
}
