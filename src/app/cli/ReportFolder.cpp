/*
 * Opens the folder named on the command line as an O_PATH descriptor and learns its real path
 * through /proc, checking that path against the descriptor by device and inode. The descriptor
 * stays open for the object's life, so later calls can reach the folder through openedPath even
 * when realPath is empty. SayWhyNotOpen turns a failed open or a deleted folder into one message,
 * and IsFileSystemRoot compares a folder with its parent.
 */
#include "app/cli/ReportFolder.h"

#include "app/cli/ReportOutputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {

// The path the kernel keeps for an open folder, checked against the folder
// itself: a path that is gone (" (deleted)"), too long to give, or that leads
// elsewhere (another mount namespace) is no path at all.
QByteArray pathOfDescriptor(int fd)
{
    struct stat opened {};
    // A link count of 0 means the folder was removed, so it has no path to give.
    if (::fstat(fd, &opened) != 0 || opened.st_nlink == 0)
        return {};
    char buffer[PATH_MAX + 1];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    // A result as long as the whole buffer may have been cut short by readlink, so it is refused;
    // one not starting with '/' is no absolute path.
    if (n <= 0 || n >= ssize_t(sizeof buffer) || buffer[0] != '/')
        return {};
    const QByteArray path(buffer, n);
    struct stat named {};
    // Equal device and inode prove that the path names the very folder that is open, not another
    // one reached by the same text.
    if (::stat(path.constData(), &named) != 0 || named.st_dev != opened.st_dev || named.st_ino != opened.st_ino)
        return {};
    return path.endsWith('/') ? path : path + '/';
}

} // namespace

ReportFolder::ReportFolder(const QByteArray& given)
{
    m_fd = ::open(given.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    struct stat st {};
    // Kept here for deleted(); when fstat itself fails the folder counts as not deleted.
    m_deleted = ::fstat(m_fd, &st) == 0 && st.st_nlink == 0;
    if (!m_deleted)
        m_realPath = pathOfDescriptor(m_fd);
}

ReportFolder::~ReportFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray ReportFolder::openedPath() const
{
    return "/proc/self/fd/" + QByteArray::number(m_fd) + '/';
}

bool IsFileSystemRoot(int folderFd)
{
    struct stat self {}, parent {};
    if (::fstat(folderFd, &self) != 0 || ::fstatat(folderFd, "..", &parent, 0) != 0)
        return false;
    // A different device means the parent lies on another file system; an equal inode happens for
    // '/', where fstatat(fd, "..") gives '/' again.
    return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

bool IsFileSystemRoot(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool root = IsFileSystemRoot(fd);
    ::close(fd);
    return root;
}

bool SayWhyNotOpen(const ReportFolder& folder, const QByteArray& given, const QString& shownPath)
{
    if (folder.error() != 0) {
        struct stat st {};
        // ENOTDIR also comes from a file in the middle of the path; then stat fails too and the
        // generic message is printed, so "is not a folder" is said only when the name itself is
        // something else.
        if (folder.error() == ENOTDIR && ::stat(given.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
            PrintReportError(QStringLiteral("'%1' is not a folder").arg(shownPath));
        else
            PrintReportError(QStringLiteral("cannot open '%1': %2").arg(shownPath, SystemReason(folder.error())));
        return true;
    }
    if (folder.deleted()) {
        PrintReportError(QStringLiteral("cannot read '%1': the folder was deleted").arg(shownPath));
        return true;
    }
    return false;
}
