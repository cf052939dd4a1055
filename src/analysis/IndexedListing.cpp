/*
 * Lists one folder and takes each same-device sub-folder's sums from the scan index instead of
 * walking it. Sub-folders are looked up by device and inode and trusted only while their change
 * time still matches. Any entry that cannot be checked turns the whole listing into an empty
 * result, and so does cancellation or a failed read; the caller must then list the folder another
 * way.
 */
#include "analysis/IndexedListing.h"

#include "analysis/Descriptor.h"
#include "analysis/ListingBatch.h"
#include "analysis/ScanIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

std::optional<FolderListing> ListIndexedFolder(const ScanRequest& request, const ScanIndex& index)
{
    // Converted once here, since every entry's allocated size is rounded with it.
    const uint64_t cluster = ClusterBytes(request.geometry.clusterSize);
    constexpr int listFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
    // With an open descriptor, "." is reopened through it, giving a descriptor with its own read
    // position; otherwise the path is opened.
    const Descriptor folder(request.folderFd >= 0 ? ::openat(request.folderFd, ".", listFlags)
                                                  : ::open(request.path.constData(), listFlags));
    // Its device and inode tell sub-folders on this file system, and the folder itself, apart from
    // the rest.
    struct stat folderStat {};
    if (folder.fd < 0 || ::fstat(folder.fd, &folderStat) != 0)
        return std::nullopt;

    FolderListing listing;
    std::vector<char> buffer(64 * 1024);
    struct stat st {};
    for (;;) {
        if (request.cancel && request.cancel->load(std::memory_order_relaxed))
            return std::nullopt;
        // Each call fills the buffer with a batch of records; 0 means the folder has been read to
        // its end.
        const ssize_t n = ::getdents64(folder.fd, buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        listing.listed = true;
        bool known = true; // every entry looked at, every sub-folder in the index
        ForEachListed(buffer.data(), n, [&](const char* name) {
            if (!known)
                return;
            // AT_SYMLINK_NOFOLLOW describes a link itself, not its target; AT_NO_AUTOMOUNT keeps
            // the stat from mounting anything.
            if (::fstatat(folder.fd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
                known = errno == ENOENT; // gone meanwhile, as a walk would find it
                return;
            }
            FolderEntry item = EntryFromStat(name, st, cluster);
            // Other file systems and the folder itself, mounted inside itself, add nothing.
            if (item.isFolder && st.st_dev == folderStat.st_dev && st.st_ino != folderStat.st_ino) {
                const std::optional<ScanIndexEntry> sums = index.find(st.st_dev, st.st_ino);
                // A sub-folder missing from the index, or whose change time differs in seconds or
                // nanoseconds, makes the whole listing fail.
                if (!sums || sums->changedSeconds != st.st_ctim.tv_sec
                    || sums->changedNanoseconds != static_cast<uint32_t>(st.st_ctim.tv_nsec)) {
                    known = false;
                    return;
                }
                item.sums = sums->sums;
                item.unread.count = sums->unread;
            }
            listing.entries.push_back(std::move(item));
        });
        if (!known)
            return std::nullopt;
    }
    return listing;
}
