#pragma once

struct stat;

// Told of every entry a walk meets, depth first: a folder's enterFolder, then
// its entries (its files before its sub-folders), then its leaveFolder. Called
// on the walking thread; a walk that has a visitor runs on one thread, so the
// calls come in that order. Entries that vanish while being walked are not told.
class WalkVisitor {
public:
    enum class Skipped { otherFileSystem, ancestor };

    virtual ~WalkVisitor() = default;
    // Anything that is not a folder (files, links, devices, FIFOs, sockets).
    virtual void file(const char* name, const struct stat& st) = 0;
    virtual void enterFolder(const char* name, const struct stat& st) = 0;
    // The end of the last folder entered.
    virtual void leaveFolder() = 0;
    // A folder that could not be opened: it holds nothing the walk could see.
    virtual void unreadFolder(const char* name, const struct stat& st) = 0;
    // A folder the walk does not enter: a mount point, or a way back up.
    virtual void skippedFolder(const char* name, const struct stat& st, Skipped why) = 0;
};
