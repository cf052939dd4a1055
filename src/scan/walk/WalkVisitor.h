#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>

// A stretch of what a visitor is told that one walking thread tells while
// others tell the stretches around it: a sub-folder handed to another thread.
// Defined by the visitor that hands them out.
struct WalkPart;

// Told of every entry a walk meets, depth first: a folder's enterFolder, then
// its entries (its files before its sub-folders), then its leaveFolder. Each
// walking thread tells a visitor of its own (threadVisitor()), on that thread.
// A walk on several threads splits the tree into parts: the thread that hands a
// sub-folder on asks handOff() for a part and tells placePart() once its own
// walk reaches the place of that sub-folder; the thread that takes it tells
// the sub-folder's visits between beginPart() and endPart(). Put in place, the
// parts give the calls a walk on one thread would have made. Entries that
// vanish while being walked are not told.
class WalkVisitor {
public:
    enum class Skipped { otherFileSystem, ancestor };

    virtual ~WalkVisitor() = default;
    // Anything that is not a folder (files, links, devices, FIFOs, sockets).
    virtual void file(const char* name, const struct stat& st) = 0;
    virtual void enterFolder(const char* name, const struct stat& st) = 0;
    // The listing of the folder entered last has been read (before any of its
    // entries is told); `complete` is false when the listing failed partway or
    // some entries could not be looked at.
    virtual void listed(bool complete) = 0;
    // The end of the last folder entered.
    virtual void leaveFolder() = 0;
    // A folder that could not be opened: it holds nothing the walk could see.
    virtual void unreadFolder(const char* name, const struct stat& st) = 0;
    // A folder the walk does not enter: a mount point, or a way back up.
    virtual void skippedFolder(const char* name, const struct stat& st, Skipped why) = 0;
    // An entry (file or folder) the scan's exclude patterns leave out, or a
    // folder left out for its CACHEDIR.TAG: not walked, adds nothing.
    virtual void excludedEntry(const char* name, const struct stat& st) = 0;

    // The visitor of walking thread number `thread` (1 and up; this one is
    // thread 0's); null, the default, keeps the walk on one thread. May be
    // asked from any thread, also while a walk runs.
    virtual WalkVisitor* threadVisitor(int /*thread*/) { return nullptr; }
    // A part for a sub-folder this thread hands on; null: keep it on this thread.
    virtual WalkPart* handOff() { return nullptr; }
    // The same, saying where the sub-folder lies: in the folder `above`
    // levels up from the one this thread entered last (0: that one itself).
    virtual WalkPart* handOffFrom(size_t /*above*/) { return handOff(); }
    // This thread's walk has reached the place of `part`, handed on before.
    virtual void placePart(WalkPart* /*part*/) {}
    // The calls up to endPart() belong to `part` (on the thread walking it).
    virtual void beginPart(WalkPart* /*part*/) {}
    virtual void endPart() {}
};

// Tells `visitor` of the sub-folder `name` that could not be opened (`openError`,
// its errno), now found as `st`, the way the walk counts it: a folder that
// vanished or was replaced meanwhile (ENOENT, ENOTDIR) is no fault of the walk
// and not unread; if a folder stands there again, it is told as one the walk
// found empty, else not at all. Any other failure is an unread folder.
inline void TellUnopenedFolder(WalkVisitor& visitor, const char* name, const struct stat& st, int openError)
{
    if (openError != ENOENT && openError != ENOTDIR) {
        visitor.unreadFolder(name, st);
    } else if (S_ISDIR(st.st_mode)) {
        visitor.enterFolder(name, st);
        visitor.listed(true);
        visitor.leaveFolder();
    }
}
