#include "analysis/IndexedListing.h"

#include "analysis/Descriptor.h"
#include "analysis/ScanIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

std::optional<FolderListing> ListIndexedFolder(const ScanRequest& request, const ScanIndex& index)
{
    const uint64_t cluster = ClusterBytes(request.geometry.clusterSize);
    constexpr int listFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
    const Descriptor folder(request.folderFd >= 0 ? ::openat(request.folderFd, ".", listFlags)
                                                  : ::open(request.path.constData(), listFlags));
    struct stat folderStat {};
    if (folder.fd < 0 || ::fstat(folder.fd, &folderStat) != 0)
        return std::nullopt;

    FolderListing listing;
    std::vector<char> buffer(64 * 1024);
    struct stat st {};
    for (;;) {
        if (request.cancel && request.cancel->load(std::memory_order_relaxed))
            return std::nullopt;
        const ssize_t n = ::getdents64(folder.fd, buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        listing.listed = true;
        for (ssize_t pos = 0; pos < n;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.data() + pos);
            pos += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            if (::fstatat(folder.fd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
                if (errno == ENOENT)
                    continue; // gone meanwhile, as a walk would find it
                return std::nullopt;
            }
            FolderEntry item = EntryFromStat(name, st, cluster);
            // Other file systems and the folder itself, mounted inside itself, add nothing.
            if (item.isFolder && st.st_dev == folderStat.st_dev && st.st_ino != folderStat.st_ino) {
                const std::optional<ScanIndexEntry> known = index.find(st.st_dev, st.st_ino);
                if (!known || known->changedSeconds != st.st_ctim.tv_sec
                    || known->changedNanoseconds != static_cast<uint32_t>(st.st_ctim.tv_nsec))
                    return std::nullopt;
                item.sums = known->sums;
                item.unread.count = known->unread;
            }
            listing.entries.push_back(std::move(item));
        }
    }
    return listing;
}
