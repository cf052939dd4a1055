/*
 * Decides which chosen entries may be trashed or deleted. Duplicates are dropped, every entry of
 * an imported scan is refused, and entries under another chosen folder are refused. Each remaining
 * entry is then checked against its parent folder, opened once per folder. CheckCandidate is the
 * shared check, also run again by TrashMover just before each change. It refuses entries with a
 * name that cannot round-trip, that are gone, that are the scanned folder, that are the home
 * folder or one above it, that are mount points, or that differ from what the scan recorded.
 * Refusals carry their text from RefusalMessage.
 */
#include "trash/TrashPlan.h"

#include "scan/walk/Descriptor.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>

// A linear search over the home chain, which holds one identity per folder from home up to "/".
bool ProtectedFolders::holdsHome(dev_t device, ino_t inode) const
{
    return std::find(home.begin(), home.end(), Identity{device, inode}) != home.end();
}

// `scanned` keeps its default when no folder is given or stat fails.
ProtectedFolders FindProtectedFolders(const QByteArray& scannedFolder, const QByteArray& home)
{
    ProtectedFolders found;
    struct stat st {};
    if (!scannedFolder.isEmpty() && ::stat(scannedFolder.constData(), &st) == 0)
        found.scanned = {st.st_dev, st.st_ino};
    // The home folder, then each folder above it up to "/", by ".." from the
    // folder below: a home reached through a link still names the real ones.
    if (home.isEmpty())
        return found;
    int fd = ::open(home.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The loop stops when fstat fails, when opening ".." fails (fd becomes -1), or when an
    // identity repeats.
    while (fd >= 0) {
        if (::fstat(fd, &st) != 0)
            break;
        const ProtectedFolders::Identity here{st.st_dev, st.st_ino};
        if (found.holdsHome(here.device, here.inode))
            break; // "/" is its own parent
        found.home.push_back(here);
        // ".." is opened relative to `fd`, so `fd` can only be closed after that.
        const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = up;
    }
    // Closes the descriptor left open when the loop stopped on a failed fstat or on a repeat.
    if (fd >= 0)
        ::close(fd);
    return found;
}

int OpenCandidateFolder(const QByteArray& folder)
{
    return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

namespace {

bool BadName(const QByteArray& name)
{
    // The trash is handed a path as text: a name whose bytes do not come back
    // the same from it would name another file.
    return name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0')
        || QFile::encodeName(QFile::decodeName(name)) != name;
}

} // namespace

TrashRefusal CheckCandidate(int folderFd, const struct stat& folderStat, const TrashCandidate& candidate,
                            const ProtectedFolders& protectedFolders, struct stat& now, int& error)
{
    // Reset first so callers see only the errno of the fstatat below.
    error = 0;
    if (BadName(candidate.name))
        return TrashRefusal::badName;
    // Without following links, a link is judged as itself, never by its target.
    if (::fstatat(folderFd, candidate.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
        error = errno;
        return error == ENOENT ? TrashRefusal::gone : TrashRefusal::unreadable;
    }
    const ProtectedFolders::Identity identity{now.st_dev, now.st_ino};
    if (identity == protectedFolders.scanned)
        return TrashRefusal::scannedFolder;
    if (protectedFolders.holdsHome(now.st_dev, now.st_ino))
        return TrashRefusal::home;
    // Another file system mounted here, or the folder itself (a root is its own parent).
    if (now.st_dev != folderStat.st_dev || now.st_ino == folderStat.st_ino)
        return TrashRefusal::mountPoint;
    // An inode of 0 means the scan recorded none, so the entry counts as changed. Only the type
    // bits are compared, so a permission change passes, but a file replaced by a folder of the
    // same name does not.
    if (candidate.inode == 0 || now.st_ino != candidate.inode || (now.st_mode & S_IFMT) != (candidate.mode & S_IFMT))
        return TrashRefusal::changed;
    return TrashRefusal::none;
}

// `none` yields an empty string.
QString RefusalMessage(TrashRefusal refusal, const QByteArray& path, int error)
{
    const QString shown = QFile::decodeName(path);
    switch (refusal) {
    case TrashRefusal::none:
        break;
    case TrashRefusal::imported:
        return QCoreApplication::translate("Trash", "%1 is in an opened scan export, not on this computer.").arg(shown);
    case TrashRefusal::badName:
        return QCoreApplication::translate("Trash", "%1 has a name that cannot be handed to the trash.").arg(shown);
    case TrashRefusal::scannedFolder:
        return QCoreApplication::translate("Trash", "%1 is the scanned folder itself.").arg(shown);
    case TrashRefusal::mountPoint:
        return QCoreApplication::translate("Trash", "%1 is a file-system root or mount point.").arg(shown);
    case TrashRefusal::home:
        return QCoreApplication::translate("Trash", "%1 is your home folder or holds it.").arg(shown);
    case TrashRefusal::nested:
        return QCoreApplication::translate("Trash", "%1 is chosen together with a folder that holds it.").arg(shown);
    case TrashRefusal::gone:
        return QCoreApplication::translate("Trash", "%1 is no longer there.").arg(shown);
    case TrashRefusal::changed:
        return QCoreApplication::translate("Trash", "%1 has changed since the scan; scan it again first.").arg(shown);
    case TrashRefusal::unreadable:
        return QCoreApplication::translate("Trash", "%1 cannot be looked at: %2.")
            .arg(shown, QString::fromLocal8Bit(::strerror(error)));
    }
    return QString();
}

TrashPlan PlanTrash(const TrashRequest& request)
{
    TrashPlan plan;
    auto refuse = [&plan](const QByteArray& path, TrashRefusal refusal, int error = 0) {
        plan.refusals.push_back({path, refusal, error, RefusalMessage(refusal, path, error)});
    };

    // Each entry once, in the order chosen.
    std::set<QByteArray> seen;
    for (const TrashCandidate& candidate : request.entries) {
        // The first occurrence of a path wins, keeping the order chosen.
        if (seen.insert(candidate.path()).second)
            plan.entries.push_back(candidate);
    }
    // An export has no disk entries, so every entry is refused and nothing is opened.
    if (request.imported) {
        for (const TrashCandidate& candidate : plan.entries)
            refuse(candidate.path(), TrashRefusal::imported);
        return plan;
    }

    // An entry under another chosen one: any folder above it chosen too.
    for (const QByteArray& path : seen) {
        // Tries each prefix from the right. Example: "/a/b/c" checks "/a/b", then "/a". The loop
        // stops before the empty prefix, so a chosen "/" never makes others nested.
        for (qsizetype slash = path.lastIndexOf('/'); slash > 0; slash = path.lastIndexOf('/', slash - 1)) {
            if (seen.count(path.left(slash)) != 0) {
                refuse(path, TrashRefusal::nested);
                break;
            }
        }
    }

    const ProtectedFolders protectedFolders = FindProtectedFolders(request.scannedFolder, request.home);
    // Each folder is opened once, however many of its entries were chosen.
    std::map<QByteArray, std::vector<const TrashCandidate*>> byFolder;
    for (const TrashCandidate& candidate : plan.entries)
        byFolder[candidate.folder].push_back(&candidate);
    for (const auto& [folderPath, candidates] : byFolder) {
        const Descriptor folder(OpenCandidateFolder(folderPath));
        struct stat folderStat {};
        // One failed open refuses every entry of that folder with the same errno.
        if (folder.fd < 0 || ::fstat(folder.fd, &folderStat) != 0) {
            const int error = errno;
            for (const TrashCandidate* candidate : candidates)
                refuse(candidate->path(), TrashRefusal::unreadable, error);
            continue;
        }
        for (const TrashCandidate* candidate : candidates) {
            // The scanned folder itself, however its path is written.
            if (candidate->path() + '/' == request.scannedFolder) {
                refuse(candidate->path(), TrashRefusal::scannedFolder);
                continue;
            }
            struct stat now {};
            int error = 0;
            const TrashRefusal refusal = CheckCandidate(folder.fd, folderStat, *candidate, protectedFolders, now, error);
            if (refusal != TrashRefusal::none)
                refuse(candidate->path(), refusal, error);
        }
    }
    // The sum covers every entry in the plan, refused ones included.
    for (const TrashCandidate& candidate : plan.entries)
        plan.allocated += candidate.allocated;
    return plan;
}
