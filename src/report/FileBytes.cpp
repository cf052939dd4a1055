#include "report/FileBytes.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray realPath(const QByteArray& path)
{
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return {};
    QByteArray result(resolved);
    std::free(resolved);
    return result;
}

// /proc/self/fd/1 and its kind (what /dev/stdout leads to) name whatever the
// descriptor holds; renaming a file over them would not reach that.
bool insideProc(const QByteArray& path)
{
    const QByteArray folder = realPath(folderOf(path));
    return folder == "/proc" || folder.startsWith("/proc/");
}

struct Target {
    bool replace = false; // false: write directly
    QByteArray path;      // the file to replace, symlinks followed
    bool exists = false;
    struct stat st {};
};

Target targetOf(const QByteArray& fileName)
{
    Target target;
    QByteArray path = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        if (insideProc(path))
            return target;
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno != ENOENT)
                return target; // the direct open says what is wrong
            target.replace = true;
            target.path = path;
            return target;
        }
        if (S_ISLNK(st.st_mode)) {
            char link[PATH_MAX];
            const ssize_t n = ::readlink(path.constData(), link, sizeof link);
            if (n <= 0 || n == ssize_t(sizeof link))
                return target;
            const QByteArray to(link, n);
            path = to.startsWith('/') ? to : folderOf(path) + '/' + to;
            continue;
        }
        if (S_ISREG(st.st_mode)) {
            target.replace = true;
            target.path = path;
            target.exists = true;
            target.st = st;
        }
        return target;
    }
    return target;
}

// A new file beside `path` that nobody else can have opened: its name is new
// (O_EXCL), the mode that a new report file gets (0666 less the umask).
int createTemporary(const QByteArray& path, QByteArray& temporary)
{
    const QByteArray folder = folderOf(path);
    const QByteArray base = path.mid(path.lastIndexOf('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + "/." + base.left(200) + '.' +
                    QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int writeDirectly(const QByteArray& fileName, const std::function<int(int)>& write)
{
    const int fd = CreateReportFile(fileName);
    if (fd < 0)
        return errno;
    return CloseReportFile(fd, write(fd));
}

} // namespace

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

int WriteFileSafely(const QByteArray& fileName, const std::function<int(int fd)>& write)
{
    const Target target = targetOf(fileName);
    if (!target.replace)
        return writeDirectly(fileName, write);

    if (target.exists) {
        // A file we may not write is not replaced either (a read-only file, a
        // program that runs): the open says why, as it would for a direct write.
        const int probe = ::open(target.path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0)
            return errno;
        ::close(probe);
    }
    QByteArray temporary;
    const int fd = createTemporary(target.path, temporary);
    if (fd < 0) {
        // A folder where only the existing file may be written (a shared
        // folder, a file made writable for us): it is written in place, as
        // before there were temporaries.
        if ((errno == EACCES || errno == EPERM) && target.exists)
            return writeDirectly(target.path, write);
        return errno;
    }
    int error = 0;
    if (target.exists) {
        // The replacement keeps the old file's permissions, and its owner where
        // we may set it (root writing a user's file).
        if (::fchmod(fd, target.st.st_mode & 07777) != 0)
            error = errno;
        if (error == 0 && (target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid()))
            (void)::fchown(fd, target.st.st_uid, target.st.st_gid);
    }
    if (error == 0)
        error = write(fd);
    error = CloseReportFile(fd, error);
    if (error == 0 && ::rename(temporary.constData(), target.path.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return error;
    }
    // The new name lasts once the folder is on the device too.
    const int folder = ::open(folderOf(target.path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return 0;
}

int SaveBytesToFile(const QByteArray& fileName, const QByteArray& bytes)
{
    return WriteFileSafely(fileName, [&bytes](int fd) { return WriteAllBytes(fd, bytes); });
}

bool NamesSameFile(const QByteArray& first, const QByteArray& second)
{
    struct stat a {}, b {};
    const bool firstExists = ::stat(first.constData(), &a) == 0;
    const bool secondExists = ::stat(second.constData(), &b) == 0;
    if (firstExists && secondExists)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    if (firstExists != secondExists)
        return false;
    // Neither exists yet: the same name in the same folder.
    const auto place = [](const QByteArray& name) {
        const QByteArray folder = realPath(folderOf(name));
        return folder.isEmpty() ? QByteArray() : folder + '/' + name.mid(name.lastIndexOf('/') + 1);
    };
    const QByteArray firstPlace = place(first);
    return !firstPlace.isEmpty() && firstPlace == place(second);
}
