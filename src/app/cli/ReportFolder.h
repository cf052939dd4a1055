#pragma once

#include <QByteArray>
#include <QString>

// The folder named on the command line, opened as the kernel finds it: a
// relative name from the current folder (even one that was deleted or lies
// deeper than PATH_MAX), symlinks and ".." as `ls` sees them.
class ReportFolder {
public:
    explicit ReportFolder(const QByteArray& given);
    ~ReportFolder();
    ReportFolder(const ReportFolder&) = delete;
    ReportFolder& operator=(const ReportFolder&) = delete;

    // 0 when the folder is open, else the errno of the open; ENOTDIR when the
    // name leads to something other than a folder.
    int error() const { return m_error; }
    // A descriptor of the folder (O_PATH: it needs no permission to read the
    // folder, only to reach it), or -1. Owned here.
    int fd() const { return m_fd; }
    // The folder's real path, ending in "/"; empty when it cannot be known
    // (the folder was deleted, or its path is longer than PATH_MAX).
    const QByteArray& realPath() const { return m_realPath; }
    // True when the folder was removed after it was opened (or, as the current
    // folder, before): it can be named no more and lists nothing.
    bool deleted() const { return m_deleted; }
    // A path that leads to the folder whether its real path is known or not
    // ("/proc/self/fd/N/"), for calls that want a path.
    QByteArray openedPath() const;

private:
    int m_fd = -1;
    int m_error = 0;
    bool m_deleted = false;
    QByteArray m_realPath;
};

// Says on standard error why the folder named `given` (shown as `shownPath`)
// cannot be reported: it is no folder, could not be opened, or was deleted.
// False when there is nothing to say: it is open and there.
bool SayWhyNotOpen(const ReportFolder& folder, const QByteArray& given, const QString& shownPath);

// True when the folder open as `folderFd` is the root of its file system (its
// parent is on another one, or is itself).
bool IsFileSystemRoot(int folderFd);
// The same for a folder named by `path`.
bool IsFileSystemRoot(const QByteArray& path);
