#pragma once

#include "scan/index/FolderSums.h"
#include "scan/index/UnreadFolders.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

// One direct entry of a listed folder, with numbers only: a sub-folder carries
// the sums of its whole subtree, a file its own sizes. The report's rows are
// made from these, whether the folder was walked live or read from an export.
struct FolderEntry {
    QByteArray name;          // the name's bytes, no path
    bool isFolder = false;
    FolderSums sums;          // actual and allocated bytes
    bool hasModified = false; // false: the source knows no modification time
    int64_t modified = 0;     // seconds since the epoch
    bool hasMode = false;     // false: the source knows no type and permissions
    unsigned mode = 0;        // st_mode
    uint64_t inode = 0;       // st_ino as listed; 0 where the source does not say (an export)
    UnreadFolders unread;     // what of a sub-folder's subtree could not be read (paths from `name` down)
    bool excluded = false;    // left out of the scan (a pattern, a cache, another file system in an export): no sums
    uint64_t excludedInside = 0; // entries left out anywhere in a sub-folder's subtree
};

// A folder's direct entries in the order the source gives them.
struct FolderListing {
    std::vector<FolderEntry> entries;
    bool listed = false; // the folder could be listed (even when empty)
    int listError = 0;   // errno when it could not
    bool cancelled = false; // stopped by the scan's cancel flag: incomplete
    UnreadFolders unread;   // the folder itself, read only in part (path "")
};
