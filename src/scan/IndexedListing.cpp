#include "scan/IndexedListing.h"

#include "scan/walk/Descriptor.h"
#include "scan/walk/ExcludePatterns.h"
#include "scan/walk/ListingBatch.h"
#include "scan/index/ScanIndex.h"
#include "scan/walk/StatNames.h"
#include "scan/walk/WalkThreads.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

std::optional<FolderListing> ListIndexedFolder(const ScanRequest& request, const ScanIndex& index)
{
    // The index holds whole sums; a scan that leaves things out walks.
    if (request.excludes && !request.excludes->empty())
        return std::nullopt;
    const uint64_t cluster = ClusterBytes(request.geometry.clusterSize);
    constexpr int listFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
    const Descriptor folder(request.folderFd >= 0 ? ::openat(request.folderFd, ".", listFlags)
                                                  : ::open(request.path.constData(), listFlags));
    struct stat folderStat {};
    if (folder.fd < 0 || ::fstat(folder.fd, &folderStat) != 0)
        return std::nullopt;

    // The entries of each batch are looked at together, by two threads when
    // the walk would have two: a wide folder's stat calls are most of its time.
    const int threads = request.walkThreads > 0 ? request.walkThreads : DefaultWalkThreads(folderStat.st_dev);
    FolderListing listing;
    std::vector<char> buffer(64 * 1024);
    std::vector<const char*> names;
    std::vector<struct stat> stats;
    std::vector<int> errors;
    for (;;) {
        if (request.cancel && request.cancel->load(std::memory_order_relaxed))
            return std::nullopt;
        const ssize_t n = ::getdents64(folder.fd, buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        listing.listed = true;
        names.clear();
        ForEachListed(buffer.data(), n, [&](const char* name) { names.push_back(name); });
        stats.resize(names.size());
        errors.resize(names.size());
        StatNames(folder.fd, names.data(), names.size(), stats.data(), errors.data(), threads > 1);
        // Every entry looked at, every sub-folder in the index; an entry gone
        // meanwhile is left out, as a walk would find it.
        for (size_t i = 0; i < names.size(); ++i) {
            if (errors[i] == ENOENT)
                continue;
            if (errors[i] != 0)
                return std::nullopt;
            const struct stat& st = stats[i];
            FolderEntry item = EntryFromStat(names[i], st, cluster);
            // Other file systems and the folder itself, mounted inside itself, add nothing.
            if (item.isFolder && st.st_dev == folderStat.st_dev && st.st_ino != folderStat.st_ino) {
                const std::optional<ScanIndexEntry> sums = index.find(st.st_dev, st.st_ino);
                if (!sums || sums->changedSeconds != st.st_ctim.tv_sec
                    || sums->changedNanoseconds != static_cast<uint32_t>(st.st_ctim.tv_nsec))
                    return std::nullopt;
                item.sums = sums->sums;
                item.unread.count = sums->unread;
            }
            listing.entries.push_back(std::move(item));
        }
    }
    return listing;
}
