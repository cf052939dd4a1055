/*
 * Builds one side of a folder comparison, either from a scan archive or from a live walk of the
 * disk. A side holds the folder's direct entries with their allocated sizes and flags the entries
 * whose sums leave something out. Both builders copy the listing's listed and unread state and add
 * each entry's unread folders to the side's. WalkSide walks with an UncountedBelow visitor and
 * passes its sorted names to SideFromListing.
 */
#include "compare/CompareSide.h"

#include "compare/UncountedBelow.h"
#include "exchange/ScanArchive.h"

#include <algorithm>

namespace {

// True when anything in the subtree of `entry` (itself included) was not read
// whole, was excluded, or lies on another file system than `device`, which
// the sums leave out.
bool uncountedUnder(const ScanArchive& archive, uint32_t entry, uint16_t device)
{
    // A node's end is one past the last node of its subtree, so the loop visits the entry and
    // every node below it.
    const uint32_t end = archive.node(entry).end;
    for (uint32_t i = entry; i < end; ++i) {
        const ArchiveNode& n = archive.node(i);
        if (n.is(ArchiveNode::readError) || n.is(ArchiveNode::excluded)
            || (n.is(ArchiveNode::folder) && n.device != device))
            return true;
    }
    return false;
}

} // namespace

CompareSide SideFromArchive(const ScanArchive& archive, uint32_t folder, uint64_t clusterSize)
{
    CompareSide side;
    FolderListing listing = archive.list(folder, clusterSize);
    side.listed = listing.listed;
    // A folder that could not be listed at all also counts as partial.
    side.partial = !listing.listed || !listing.unread.empty();
    side.unread = std::move(listing.unread);
    side.entries.reserve(listing.entries.size());
    // The listing holds the folder's children in the archive's order.
    const uint16_t device = archive.node(folder).device;
    // The first child follows the folder directly, and each later child starts where the previous
    // child's subtree ends. This holds only while the listing's entries follow the archive's child
    // order.
    uint32_t child = folder + 1;
    for (FolderEntry& entry : listing.entries) {
        side.entries.push_back({std::move(entry.name), entry.sums.allocated, uncountedUnder(archive, child, device)});
        side.unread.add(entry.unread);
        child = archive.node(child).end;
    }
    return side;
}

CompareSide SideFromListing(FolderListing listing, const std::vector<QByteArray>& uncountedNames)
{
    CompareSide side;
    side.listed = listing.listed;
    side.partial = !listing.listed || !listing.unread.empty();
    side.unread = std::move(listing.unread);
    side.entries.reserve(listing.entries.size());
    for (FolderEntry& entry : listing.entries) {
        const bool uncounted = !entry.unread.empty()
                               || std::binary_search(uncountedNames.begin(), uncountedNames.end(), entry.name);
        side.unread.add(entry.unread);
        side.entries.push_back({std::move(entry.name), entry.sums.allocated, uncounted});
    }
    return side;
}

WalkedSide WalkSide(ScanRequest request)
{
    WalkedSide walked;
    UncountedBelow uncounted;
    request.visitor = &uncounted;
    FolderListing listing = ListFolder(request);
    walked.cancelled = listing.cancelled;
    walked.listError = listing.listError;
    // On cancellation or a listing error the side stays default: listed, with no entries and no
    // folders.
    if (walked.cancelled || walked.listError != 0)
        return walked;
    for (const FolderEntry& entry : listing.entries)
        if (entry.isFolder)
            walked.folders.push_back(entry.name);
    walked.side = SideFromListing(std::move(listing), uncounted.names());
    return walked;
}
