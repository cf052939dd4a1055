#include "report/FileBytes.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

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

// The descriptor of this process that `path` (inside /proc) names, as
// /proc/self/fd/N and /proc/PID/fd/N do; -1 for any other.
int ownDescriptorOf(const QByteArray& path)
{
    const QByteArray folder = realPath(folderOf(path));
    if (folder != "/proc/" + QByteArray::number(::getpid()) + "/fd")
        return -1;
    bool ok = false;
    const int fd = path.mid(path.lastIndexOf('/') + 1).toInt(&ok);
    return ok && fd >= 0 ? fd : -1;
}

enum class TargetKind {
    replace,       // a regular file, or none yet: a new file takes its place when complete
    descriptor,    // one of our own open descriptors (standard output named /dev/stdout)
    direct,        // a device, a FIFO or another file of /proc: written as it is
    unknown,       // cannot be looked at: the open says why
};

struct Target {
    TargetKind kind = TargetKind::unknown;
    QByteArray path; // the file to replace, symlinks followed
    int descriptor = -1;
    bool exists = false;
    struct stat st {};
};

Target targetOf(const QByteArray& fileName)
{
    Target target;
    QByteArray path = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        if (insideProc(path)) {
            target.descriptor = ownDescriptorOf(path);
            target.kind = target.descriptor >= 0 ? TargetKind::descriptor : TargetKind::direct;
            target.path = path;
            return target;
        }
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno != ENOENT)
                return target;
            target.kind = TargetKind::replace;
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
        target.path = path;
        if (S_ISREG(st.st_mode)) {
            target.kind = TargetKind::replace;
            target.exists = true;
            target.st = st;
        } else {
            target.kind = S_ISDIR(st.st_mode) ? TargetKind::unknown : TargetKind::direct;
        }
        return target;
    }
    return target;
}

// Names of temporary files that exist now, removed by the handler of the
// signals that end the program (SIGINT, SIGTERM, SIGHUP, SIGPIPE), which then
// ends it as the signal would have. A slot is claimed by one save at a time.
struct TemporaryName {
    enum : int { free, claimed, named }; // the handler reads only a named slot's path
    std::atomic<int> state{free};
    char path[PATH_MAX] = {};
};
TemporaryName temporaryNames[16];
const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

extern "C" void removeTemporariesAndEnd(int signal)
{
    for (TemporaryName& name : temporaryNames)
        if (name.state.load(std::memory_order_acquire) == TemporaryName::named)
            ::unlink(name.path); // async-signal-safe
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    ::sigaction(signal, &ending, nullptr);
    ::raise(signal); // delivered once this handler returns
}

// Installed once, and only for signals whose action is still the default
// (ending the program): one that is ignored or handled stays so.
void installSignalCleanup()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : endingSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
                (current.sa_flags & SA_SIGINFO))
                continue;
            struct sigaction cleanup {};
            cleanup.sa_handler = removeTemporariesAndEnd;
            sigemptyset(&cleanup.sa_mask);
            ::sigaction(signal, &cleanup, nullptr);
        }
    });
}

// A temporary file of one save: open as `fd`, under `name` once it has one.
// Whatever way the save ends (a failure, an exception such as running out of
// memory, a signal), the name goes and the descriptor is closed.
class Temporary {
public:
    Temporary() = default;
    ~Temporary()
    {
        if (fd >= 0)
            ::close(fd);
        dropName(true);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // Records `path` as this temporary's name, for the signal handler too.
    void setName(const QByteArray& path)
    {
        installSignalCleanup();
        name = path;
        for (TemporaryName& slot : temporaryNames) {
            int expected = TemporaryName::free;
            if (size_t(path.size()) < sizeof slot.path &&
                slot.state.compare_exchange_strong(expected, TemporaryName::claimed, std::memory_order_acquire)) {
                std::memcpy(slot.path, path.constData(), size_t(path.size()) + 1);
                slot.state.store(TemporaryName::named, std::memory_order_release);
                m_slot = &slot;
                break;
            }
        }
        // With every slot taken (many saves at once) a signal may leave this
        // one's name behind; the failures and exceptions still remove it.
    }
    // Forgets the name (removing the file when `remove`): it was renamed into
    // place, or the save is over.
    void dropName(bool remove)
    {
        if (m_slot)
            m_slot->state.store(TemporaryName::free, std::memory_order_release);
        m_slot = nullptr;
        if (remove && !name.isEmpty())
            ::unlink(name.constData());
        name.clear();
    }

    int fd = -1;
    QByteArray name;

private:
    TemporaryName* m_slot = nullptr;
};

QByteArray temporaryName(const QByteArray& path)
{
    const QByteArray base = path.mid(path.lastIndexOf('/') + 1);
    return folderOf(path) + "/." + base.left(200) + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) +
           ".tmp";
}

// An unnamed file in `path`'s folder (O_TMPFILE): until it is linked, nothing
// can see it, and if the program ends first it is gone with its descriptor.
// -1 with errno set when the file system or the kernel cannot make one.
int openUnnamed(const QByteArray& path)
{
    // The link at the end goes through /proc/self/fd: without it, no unnamed file.
    if (::access("/proc/self/fd", F_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::open(folderOf(path).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

// A new named file beside `path` that nobody else can have opened: its name is
// new (O_EXCL), the mode that a new report file gets (0666 less the umask).
int createNamed(const QByteArray& path, Temporary& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(path);
        temporary.setName(name); // before the file exists: a signal in between removes nothing
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        const int error = errno;
        temporary.dropName(false);
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// Gives the unnamed file open as `fd` a temporary name beside `path`.
int linkUnnamed(int fd, const QByteArray& path, Temporary& temporary)
{
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(path);
        temporary.setName(name);
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return 0;
        const int error = errno;
        temporary.dropName(false);
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

// Devices, FIFOs and our own descriptors are written where they stand: from
// their end, truncating nothing (a log that standard output appends to keeps
// what it holds).
int writeDirectly(const Target& target, const QByteArray& fileName, const std::function<int(int)>& write)
{
    int fd = -1;
    if (target.kind == TargetKind::descriptor)
        fd = ::fcntl(target.descriptor, F_DUPFD_CLOEXEC, 0);
    else if (target.kind == TargetKind::direct)
        fd = ::open(fileName.constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    else
        fd = CreateReportFile(fileName); // fails, saying why
    if (fd < 0)
        return errno;
    int error = 0;
    try {
        error = write(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return CloseReportFile(fd, error);
}

// A file system may take the data now and fail to store it later (a full
// disk behind a network share or a quota, a failing device): fsync makes that
// failure show. A device that cannot be synchronised (EINVAL, EROFS) has
// nothing more to store.
int flushToDevice(int fd)
{
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        return errno;
    return 0;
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
    // The flush shows a failure that the writes did not, and close what is left.
    if (error == 0)
        error = flushToDevice(fd);
    // close() is not retried on EINTR: on Linux the descriptor is gone either way.
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    return error != 0 ? error : closeError;
}

int WriteFileSafely(const QByteArray& fileName, const std::function<int(int fd)>& write)
{
    const Target target = targetOf(fileName);
    if (target.kind != TargetKind::replace)
        return writeDirectly(target, fileName, write);

    if (target.exists) {
        // A file we may not write is not replaced either (a read-only file, a
        // program that runs): the open says why, as it would for a direct write.
        const int probe = ::open(target.path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0)
            return errno;
        ::close(probe);
    }
    Temporary temporary;
    temporary.fd = openUnnamed(target.path);
    const bool unnamed = temporary.fd >= 0;
    // A file system without unnamed files (some network and FUSE ones): a
    // named temporary, removed on failure and on the signals that end us.
    if (!unnamed && errno != EACCES && errno != EPERM && errno != EROFS && errno != ENOENT && errno != ENOTDIR)
        temporary.fd = createNamed(target.path, temporary);
    // A folder that takes no new file (even when the old file may be written)
    // fails here, and the old file is left as it was: writing it in place
    // would destroy it if the new content did not fit.
    if (temporary.fd < 0)
        return errno;

    int error = 0;
    if (target.exists) {
        // The replacement keeps the old file's permissions, and its owner where
        // we may set it (root writing a user's file).
        if (::fchmod(temporary.fd, target.st.st_mode & 07777) != 0)
            error = errno;
        if (error == 0 && (target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid()))
            (void)::fchown(temporary.fd, target.st.st_uid, target.st.st_gid);
    }
    if (error == 0)
        error = write(temporary.fd);
    // Flushed to the device before it gets a name, so that the name never
    // leads to a file that a crash would leave short.
    if (error == 0)
        error = flushToDevice(temporary.fd);
    if (error == 0 && unnamed)
        error = linkUnnamed(temporary.fd, target.path, temporary);
    const int fd = temporary.fd;
    temporary.fd = -1;
    error = CloseReportFile(fd, error);
    if (error == 0 && ::rename(temporary.name.constData(), target.path.constData()) != 0)
        error = errno;
    temporary.dropName(error != 0);
    if (error != 0)
        return error;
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
    // Neither exists yet: the same place in the same folder, once symlinks
    // that lead to a file not made yet are followed.
    const auto place = [](const QByteArray& name) {
        const QByteArray path = targetOf(name).path.isEmpty() ? name : targetOf(name).path;
        const QByteArray folder = realPath(folderOf(path));
        return folder.isEmpty() ? QByteArray() : folder + '/' + path.mid(path.lastIndexOf('/') + 1);
    };
    const QByteArray firstPlace = place(first);
    return !firstPlace.isEmpty() && firstPlace == place(second);
}
