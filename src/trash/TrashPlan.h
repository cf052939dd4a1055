#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <cstdint>
#include <vector>

struct stat;

// One entry the user chose, as the scan saw it: what is checked again before
// anything happens to it.
struct TrashCandidate {
    QByteArray folder;     // the folder that holds it: absolute, ending in "/"
    QByteArray name;       // the entry's name, its bytes
    unsigned mode = 0;     // st_mode as the scan saw it; its type bits are compared
    uint64_t inode = 0;    // st_ino as the scan saw it; 0: not known, the entry is refused
    uint64_t allocated = 0; // allocated bytes of the entry's subtree, for the confirmation

    QByteArray path() const { return folder + name; }
};

// Why an entry may not be moved or deleted. Any refusal stops the whole
// request: nothing is changed.
enum class TrashRefusal {
    none,
    imported,      // in an opened export: not on this computer
    badName,       // no name, ".", "..", a "/", or bytes the trash cannot name
    scannedFolder, // the scanned folder itself
    mountPoint,    // "/" or a folder another file system is mounted on
    home,          // the user's home folder or a folder that holds it
    nested,        // chosen together with a folder that holds it
    gone,          // no longer there
    changed,       // another type or another file now has its name
    unreadable,    // its folder cannot be opened or looked at
};

struct TrashProblem {
    QByteArray path;
    TrashRefusal refusal = TrashRefusal::none;
    int error = 0; // errno, where one tells more
    QString message;
};

// What a request to move or delete entries was found to be. Refused when any
// entry is; the entries then are not touched at all.
struct TrashPlan {
    std::vector<TrashCandidate> entries; // in the order chosen, each once
    std::vector<TrashProblem> refusals;
    uint64_t allocated = 0; // of all entries

    bool accepted() const { return refusals.empty() && !entries.empty(); }
};

// Where entries may never go from: the user's home folder and every folder
// above it, by identity (so that another path to them is caught too), and the
// scanned folder.
struct ProtectedFolders {
    struct Identity {
        dev_t device;
        ino_t inode;
        bool operator==(const Identity&) const = default;
    };
    std::vector<Identity> home; // the home folder and each folder above it
    Identity scanned{0, 0};     // the scanned folder; 0 and 0 when it cannot be looked at
    bool holdsHome(dev_t device, ino_t inode) const;
};

struct TrashRequest {
    QByteArray scannedFolder; // the folder the scan began at: absolute, ending in "/"
    QByteArray home;          // the user's home folder (QDir::homePath())
    bool imported = false;    // the entries come from an opened export
    std::vector<TrashCandidate> entries;
};

// Checks every entry of the request against what the scan saw and what must
// never go: the plan to carry out, or the refusals. Looks at the disk (fstatat
// relative to each folder), changes nothing.
TrashPlan PlanTrash(const TrashRequest& request);

ProtectedFolders FindProtectedFolders(const QByteArray& scannedFolder, const QByteArray& home);

// Checks the entry `candidate` once more, as it is now in the folder open at
// `folderFd` (whose fstat is `folderStat`); fills `now` with what fstatat told
// when it could. TrashRefusal::none when the entry may go.
TrashRefusal CheckCandidate(int folderFd, const struct stat& folderStat, const TrashCandidate& candidate,
                            const ProtectedFolders& protectedFolders, struct stat& now, int& error);

// The message the user reads for a refusal of the entry at `path`.
QString RefusalMessage(TrashRefusal refusal, const QByteArray& path, int error = 0);

// Opens a folder of the plan to look at and change entries in it relative to it.
int OpenCandidateFolder(const QByteArray& folder);
