#pragma once

#include "scan/FolderEntry.h"
#include "scan/FolderScan.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

class ScanArchive;

// One direct entry of a compared folder, as one side saw it.
struct SideEntry {
    QByteArray name;        // the name's bytes
    uint64_t allocated = 0; // bytes, the entry's whole subtree for a folder
    // The side could not count all of it: it, or something under it, was not
    // read (whole) or not scanned (another file system, an exclude pattern).
    bool uncertain = false;
};

// What one side (an export, or the disk now) holds directly inside the
// compared folder, with the sizes a report of that folder would show.
struct CompareSide {
    std::vector<SideEntry> entries;
    // False when the folder could not be listed at all (entries is empty).
    bool listed = true;
    // The folder itself was read only in part: an entry missing here may
    // exist all the same.
    bool partial = false;
    // The folders this side could not read (paths from the folder down), for
    // the messages and the exit status.
    UnreadFolders unread;
};

// The side of the folder `folder` (an index into `archive`), allocated sizes
// by clusters of `clusterSize` bytes, summed as ScanArchive::list sums them.
CompareSide SideFromArchive(const ScanArchive& archive, uint32_t folder, uint64_t clusterSize);

// The side of a live folder's listing. `uncountedNames` holds the direct
// entries under which the walk left something uncounted (sorted, as
// UncountedBelow::names() gives them); the listing's own unread marks count too.
CompareSide SideFromListing(FolderListing listing, const std::vector<QByteArray>& uncountedNames);

// The disk now as a comparison's side: the walk of `request`'s folder (its
// visitor is set here, to note what the walk could not count).
struct WalkedSide {
    CompareSide side;
    int listError = 0;      // the folder could not be listed: its errno (side left empty)
    bool cancelled = false; // request.cancel stopped the walk (side left empty)
    std::vector<QByteArray> folders; // the names of its direct sub-folders
};
WalkedSide WalkSide(ScanRequest request);
