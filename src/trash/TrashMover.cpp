/*
 * Moves the entries of a checked plan to the desktop trash, puts a moved batch back, or deletes
 * entries for good. Each entry is checked once more just before it changes: OpenFolders opens each
 * parent folder once, StillSame runs CheckCandidate against it, and an entry that fails is
 * recorded and skipped. Every entry ends up in the outcome, either in `done` or with a message in
 * `failures`. A move also records each entry's path in the trash and its record there, which
 * RestoreFromTrash needs. Deletion of a folder removes its tree through descriptors opened
 * relative to each parent, so renames during the walk cannot redirect it.
 */
#include "trash/TrashMover.h"

#include "scan/walk/Descriptor.h"

#include <QCoreApplication>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

// The heading is followed by one line per failure, each with its own message.
QString TrashOutcome::failureText(const QString& heading) const
{
    if (failures.empty())
        return QString();
    QString text = heading;
    for (const TrashProblem& problem : failures)
        text += QLatin1Char('\n') + problem.message;
    return text;
}

namespace {

// Turns an errno value into the system's text for it, decoded from the local encoding.
QString SystemText(int error)
{
    return QString::fromLocal8Bit(::strerror(error));
}

// The folders of a plan, each opened once, and looked at when opened.
class OpenFolders {
public:
    // `fd` stays -1 until the folder is opened. `error` keeps the errno from a failed open or
    // fstat. `st` is the folder's own stat, taken right after the open, which CheckCandidate
    // compares against to spot mount points.
    struct Folder {
        int fd = -1;
        int error = 0;
        struct stat st {};
    };
    // Descriptors stay open for the whole run, one per distinct folder, and are closed only here.
    ~OpenFolders()
    {
        for (auto& [path, folder] : m_folders) {
            if (folder.fd >= 0)
                ::close(folder.fd);
        }
    }
    // try_emplace opens each path only on first use, and a failed open is kept too. Later entries
    // of the same folder get the same error without another try. The reference stays valid because
    // std::map never moves its nodes.
    const Folder& open(const QByteArray& path)
    {
        auto [it, added] = m_folders.try_emplace(path);
        Folder& folder = it->second;
        if (added) {
            folder.fd = OpenCandidateFolder(path);
            if (folder.fd < 0 || ::fstat(folder.fd, &folder.st) != 0)
                folder.error = errno;
        }
        return folder;
    }

private:
    std::map<QByteArray, Folder> m_folders;
};

// A null flag means the run cannot be cancelled. A relaxed load is enough because only the flag
// itself is read.
bool Cancelled(const std::atomic<bool>* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// Checks the entry once more just before it changes; false (and a failure
// noted) when it may not.
bool StillSame(OpenFolders& folders, const TrashCandidate& candidate, const ProtectedFolders& protectedFolders,
               TrashOutcome& outcome, struct stat& now)
{
    const OpenFolders::Folder& folder = folders.open(candidate.folder);
    // With no usable folder, the refusal stays "unreadable" and carries the folder's own errno.
    TrashRefusal refusal = TrashRefusal::unreadable;
    int error = folder.error;
    if (folder.fd >= 0 && folder.error == 0)
        refusal = CheckCandidate(folder.fd, folder.st, candidate, protectedFolders, now, error);
    if (refusal == TrashRefusal::none)
        return true;
    outcome.failures.push_back({candidate.path(), refusal, error, RefusalMessage(refusal, candidate.path(), error)});
    return false;
}

// Removes the folder `name` in `parentFd` and everything in it, without
// following links or entering another file system (`device`). Every folder is
// opened relative to the one above it. Returns 0 or the first errno met; what
// could be removed is removed either way.
int RemoveFolderTree(int parentFd, const QByteArray& name, dev_t device, ino_t inode)
{
    // A stack of open directories, deepest last. `name` is what gets removed from the level above
    // once this one is emptied.
    struct Level {
        DIR* dir;
        QByteArray name; // in the level above
    };
    // Closes whatever directories are still on the stack on any exit, including an exception
    // thrown by push_back.
    struct Closer {
        std::vector<Level>& levels;
        ~Closer()
        {
            for (Level& level : levels)
                ::closedir(level.dir);
        }
    };
    std::vector<Level> levels;
    Closer closer{levels};
    // Only the first errno is kept. Later errors are dropped, but the walk goes on removing what
    // it can.
    int firstError = 0;
    auto note = [&firstError](int error) {
        if (firstError == 0)
            firstError = error;
    };

    // With O_NOFOLLOW, a link put in the folder's place makes the open fail instead of being
    // followed.
    const int top = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (top < 0)
        return errno;
    // The folder opened is the one that was checked, not one put in its place since.
    if (::fstat(top, &st) != 0 || st.st_dev != device || st.st_ino != inode) {
        ::close(top);
        return ESTALE;
    }
    // On success fdopendir owns `top`; on failure the descriptor is still this function's to
    // close.
    DIR* topDir = ::fdopendir(top);
    if (!topDir) {
        const int error = errno;
        ::close(top);
        return error;
    }
    levels.push_back({topDir, name});

    // Depth first: each pass reads one entry of the deepest open level, and a level is removed
    // from its parent once it is exhausted.
    while (!levels.empty()) {
        Level& level = levels.back();
        const int fd = ::dirfd(level.dir);
        // errno is cleared so that a null from readdir can tell the end of the folder apart from a
        // read error.
        errno = 0;
        const dirent* item = ::readdir(level.dir);
        if (!item) {
            if (errno != 0)
                note(errno);
            // The name is copied before closedir and pop_back, which end `level`.
            const QByteArray done = level.name;
            ::closedir(level.dir);
            levels.pop_back();
            // The parent is the level above, or `parentFd` for the top folder. If anything stayed
            // inside, the removal fails and its errno is noted.
            const int above = levels.empty() ? parentFd : ::dirfd(levels.back().dir);
            if (::unlinkat(above, done.constData(), AT_REMOVEDIR) != 0)
                note(errno);
            continue;
        }
        const char* entry = item->d_name;
        if (std::strcmp(entry, ".") == 0 || std::strcmp(entry, "..") == 0)
            continue;
        // An entry that vanished in the meantime leaves nothing to remove, so ENOENT is not an
        // error.
        if (::fstatat(fd, entry, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                note(errno);
            continue;
        }
        // The stat was taken without following links, so a link is unlinked itself and its target
        // is left alone.
        if (!S_ISDIR(st.st_mode)) {
            if (::unlinkat(fd, entry, 0) != 0 && errno != ENOENT)
                note(errno);
            continue;
        }
        if (st.st_dev != device) {
            note(EXDEV); // a mount inside: left alone, and so is every folder above it
            continue;
        }
        // The folder is reopened and its identity compared with the stat, so one swapped in
        // between fstatat and openat is not entered.
        const int below = ::openat(fd, entry, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat opened {};
        if (below < 0 || ::fstat(below, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
            note(below < 0 ? errno : ESTALE);
            if (below >= 0)
                ::close(below);
            continue;
        }
        DIR* dir = ::fdopendir(below);
        if (!dir) {
            note(errno);
            ::close(below);
            continue;
        }
        levels.push_back({dir, QByteArray(entry)});
    }
    return firstError;
}

} // namespace

// Only the home folder and the folders above it are looked up again here. The other checks come
// from CheckCandidate.
TrashOutcome MoveToTrash(const TrashPlan& plan, const QByteArray& home, const std::atomic<bool>* cancel)
{
    TrashOutcome outcome;
    // A refused plan yields an empty outcome: nothing done and no failures.
    if (!plan.accepted())
        return outcome;
    const ProtectedFolders protectedFolders = FindProtectedFolders(QByteArray(), home);
    OpenFolders folders;
    for (const TrashCandidate& candidate : plan.entries) {
        const QByteArray path = candidate.path();
        // Once cancelled, each remaining entry is still listed as a failure with ECANCELED, so the
        // outcome names every entry that stayed.
        if (Cancelled(cancel)) {
            outcome.failures.push_back({path, TrashRefusal::none, ECANCELED,
                                        QCoreApplication::translate("Trash", "%1 was not moved: stopped.")
                                            .arg(QFile::decodeName(path))});
            continue;
        }
        struct stat now {};
        if (!StillSame(folders, candidate, protectedFolders, outcome, now))
            continue;
        // Qt renames into the trash of the entry's own file system (or the
        // home trash) and never copies: where no trash on that file system can
        // take it, the rename fails and the entry stays.
        QFile file(QFile::decodeName(path));
        if (!file.moveToTrash()) {
            const QString reason = file.errorString().isEmpty()
                ? QCoreApplication::translate("Trash", "no trash on its file system can take it")
                : file.errorString();
            outcome.failures.push_back({path, TrashRefusal::none, 0,
                                        QCoreApplication::translate("Trash", "%1 was not moved to the trash: %2.")
                                            .arg(QFile::decodeName(path), reason)});
            continue;
        }
        TrashedEntry trashed;
        trashed.entry = candidate;
        // After a successful moveToTrash, fileName() is the entry's new path inside the trash.
        trashed.inTrash = QFile::encodeName(file.fileName()); // where it went
        // The record has the entry's name in the trash and ".trashinfo", in
        // "info" beside "files".
        const qsizetype slash = trashed.inTrash.lastIndexOf('/');
        // Example: inTrash "/t/files/a.txt" gives trashFolder "/t/files", whose parent is "/t", so
        // infoFile becomes "/t/info/a.txt.trashinfo".
        const QByteArray trashFolder = trashed.inTrash.left(slash);
        const qsizetype filesSlash = trashFolder.lastIndexOf('/');
        trashed.infoFile = trashFolder.left(filesSlash) + "/info/" + trashed.inTrash.mid(slash + 1) + ".trashinfo";
        // `done` and `batch` grow together, one element per moved entry.
        outcome.done.push_back(candidate);
        outcome.batch.entries.push_back(std::move(trashed));
    }
    return outcome;
}

// Iterates in reverse, and each failure is inserted at the front of `left`, so `left` keeps the
// batch's original order.
TrashOutcome RestoreFromTrash(const TrashBatch& batch)
{
    TrashOutcome outcome;
    // Last moved, first back.
    for (auto it = batch.entries.rbegin(); it != batch.entries.rend(); ++it) {
        const TrashedEntry& trashed = *it;
        const QByteArray original = trashed.entry.path();
        const QString shown = QFile::decodeName(original);
        auto fail = [&](const QString& message, int error) {
            outcome.failures.push_back({original, TrashRefusal::none, error, message});
            outcome.left.entries.insert(outcome.left.entries.begin(), trashed);
        };
        struct stat st {};
        // A rename within a file system keeps the inode, so a different inode under the trash path
        // means something else is there now.
        if (::lstat(trashed.inTrash.constData(), &st) != 0 || st.st_ino != trashed.entry.inode) {
            fail(QCoreApplication::translate("Trash", "%1 was not put back: the trash no longer holds it.").arg(shown),
                 ENOENT);
            continue;
        }
        // Never over something that took the name meanwhile.
        int result = ::renameat2(AT_FDCWD, trashed.inTrash.constData(), AT_FDCWD, original.constData(), RENAME_NOREPLACE);
        // EINVAL from renameat2 means the flag is not supported on this file system, so the check
        // is done by hand with lstat.
        if (result != 0 && errno == EINVAL) {
            // A file system that cannot rename without replacing: look first.
            if (::lstat(original.constData(), &st) == 0)
                errno = EEXIST;
            else
                result = ::rename(trashed.inTrash.constData(), original.constData());
        }
        if (result != 0) {
            const int error = errno;
            fail(error == EEXIST
                     ? QCoreApplication::translate("Trash", "%1 was not put back: something else has its name now.")
                           .arg(shown)
                     : QCoreApplication::translate("Trash", "%1 was not put back: %2.").arg(shown, SystemText(error)),
                 error);
            continue;
        }
        ::unlink(trashed.infoFile.constData()); // the trash lists it no more
        outcome.done.push_back(trashed.entry);
    }
    return outcome;
}

// Runs the same plan checks, cancellation handling and per-entry recheck as MoveToTrash, but
// removes entries instead of renaming them.
TrashOutcome DeleteForever(const TrashPlan& plan, const QByteArray& home, const std::atomic<bool>* cancel)
{
    TrashOutcome outcome;
    if (!plan.accepted())
        return outcome;
    const ProtectedFolders protectedFolders = FindProtectedFolders(QByteArray(), home);
    OpenFolders folders;
    for (const TrashCandidate& candidate : plan.entries) {
        const QByteArray path = candidate.path();
        const QString shown = QFile::decodeName(path);
        if (Cancelled(cancel)) {
            outcome.failures.push_back({path, TrashRefusal::none, ECANCELED,
                                        QCoreApplication::translate("Trash", "%1 was not deleted: stopped.").arg(shown)});
            continue;
        }
        struct stat now {};
        if (!StillSame(folders, candidate, protectedFolders, outcome, now))
            continue;
        // This is the descriptor StillSame just checked against, taken from the cache; it is open
        // because the check passed.
        const int folderFd = folders.open(candidate.folder).fd;
        int error = 0;
        // `now` comes from the recheck. A folder is removed with its device and inode, so a folder
        // swapped in afterwards is refused with ESTALE. Files and links are unlinked directly.
        if (S_ISDIR(now.st_mode))
            error = RemoveFolderTree(folderFd, candidate.name, now.st_dev, now.st_ino);
        else if (::unlinkat(folderFd, candidate.name.constData(), 0) != 0)
            error = errno;
        // A folder that was only partly removed still counts as a failure and is not listed in
        // `done`.
        if (error != 0) {
            outcome.failures.push_back({path, TrashRefusal::none, error,
                                        QCoreApplication::translate("Trash", "%1 was not deleted (or only in part): %2.")
                                            .arg(shown, SystemText(error))});
            continue;
        }
        outcome.done.push_back(candidate);
    }
    return outcome;
}
