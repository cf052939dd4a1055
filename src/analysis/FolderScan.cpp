#include "analysis/FolderScan.h"
#include "analysis/AttributeLetters.h"
#include "analysis/Descriptor.h"

#include "analysis/FolderEntrySink.h"
#include "analysis/FolderWalker.h"
#include "analysis/ListedNames.h"
#include "analysis/ScanIndex.h"
#include "analysis/ScanRecording.h"
#include "analysis/WalkThreads.h"
#include "analysis/WalkVisitor.h"

#include <QCoreApplication>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr size_t listingBufferSize = 64 * 1024;

} // namespace

uint64_t ClusterBytes(long double clusterSize)
{
    if (!(clusterSize >= 1) || !std::isfinite(clusterSize))
        return 0;
    return static_cast<uint64_t>(clusterSize);
}

long double AllocatedSize(long double bytes, long double clusterSize)
{
    if (clusterSize == 0)
        return bytes;
    return (std::trunc(bytes / clusterSize) + 1) * clusterSize;
}

int32_t EfficiencyPercent(long double actual, long double allocated)
{
    if (allocated == 0)
        return 100;
    return static_cast<int32_t>(std::nearbyint(actual * 100 / allocated)); // ties to even
}

QString AttributeLetters(unsigned mode, bool hidden)
{
    char letters[8];
    return QString::fromLatin1(letters, WriteAttributeLetters(letters, mode, hidden) - letters);
}

QString DisplayPath(const QByteArray& path)
{
    return QFile::decodeName(path);
}

namespace {

// An entry's numbers from what fstatat told of it; the name is left alone.
void fillEntry(FolderEntry& item, const struct stat& st, uint64_t clusterSize)
{
    item.isFolder = S_ISDIR(st.st_mode);
    item.hasModified = item.hasMode = true;
    item.modified = st.st_mtime;
    item.mode = st.st_mode;
    if (!item.isFolder) {
        const uint64_t size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
        item.sums = {size, AllocatedBytes(size, clusterSize)};
    }
}

// Keeps the entries it is given, for ListFolder's listing.
class KeptEntries : public FolderEntrySink {
public:
    explicit KeptEntries(std::vector<FolderEntry>& entries) : m_entries(entries) {}
    void expect(size_t count) override { m_entries.reserve(count); }
    void take(FolderEntry&& entry) override { m_entries.push_back(std::move(entry)); }

private:
    std::vector<FolderEntry>& m_entries;
};

} // namespace

FolderEntry EntryFromStat(const char* name, const struct stat& st, uint64_t clusterSize)
{
    FolderEntry item;
    item.name = QByteArray(name);
    fillEntry(item, st, clusterSize);
    return item;
}

namespace {

// ListFolder's work, with the recording for the scan index when it keeps one.
// The walker and its threads are gone when it returns.
FolderListing listFolder(const ScanRequest& request, FolderEntrySink& sink, std::optional<ScanRecording>& recording,
                         struct stat& folderStat)
{
    FolderListing listing;
    const QString displayPath = request.status ? DisplayPath(request.path) : QString();
    // The status texts of the window: the translation is looked up once.
    const QString scanning = request.status ? QCoreApplication::translate("Scan", "Scanning ") + displayPath : QString();
    if (request.status)
        request.status(QCoreApplication::translate("Scan", "Scanning items in ") + displayPath);
    const uint64_t cluster = ClusterBytes(request.geometry.clusterSize);
    auto cancelled = [&request] { return request.cancel && request.cancel->load(std::memory_order_relaxed); };

    constexpr int listFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
    Descriptor folder(request.folderFd >= 0 ? ::openat(request.folderFd, ".", listFlags)
                                            : ::open(request.path.constData(), listFlags));
    if (folder.fd < 0 || ::fstat(folder.fd, &folderStat) != 0) {
        listing.listError = folder.fd < 0 ? errno : EIO;
        return listing;
    }
    WalkVisitor* const visitor = request.visitor;
    // A count asked for stays; the default one grows while the threads wait on the disk.
    const bool fixed = request.walkThreads > 0;
    const int threads = fixed ? request.walkThreads : DefaultWalkThreads(folderStat.st_dev);
    const int mostThreads = fixed ? threads : MostWalkThreads(folderStat.st_dev);
    FolderWalker walker(cluster, folderStat.st_dev, folderStat.st_ino, threads, request.cancel, mostThreads);
    if (visitor)
        walker.setVisitor(visitor);
    FolderRecords* rootRecords = nullptr;
    uint64_t rootRecord = FolderRecords::none;
    if (request.index && request.index->budget() > 0) {
        recording.emplace(request.index->budget());
        rootRecord = recording->openRoot(folderStat);
        rootRecords = &recording->records(0);
        walker.setRecording(&*recording, rootRecord);
    }
    auto noteUnread = [&](int error) {
        listing.unread.add(QByteArray(), error);
        if (rootRecords)
            rootRecords->addUnread(rootRecord);
    };

    // The names first, the whole listing, kept compactly: the count is then
    // known before any entry is made.
    ListedNames names;
    {
        std::vector<char> buffer(listingBufferSize);
        while (!cancelled()) {
            const ssize_t n = ::getdents64(folder.fd, buffer.data(), buffer.size());
            if (n < 0 && !listing.listed)
                listing.listError = errno;
            else if (n < 0)
                noteUnread(errno); // listed in part
            if (n <= 0)
                break;
            listing.listed = true;
            names.addBatch(buffer.data(), n);
        }
    }
    if (listing.listError != 0)
        return listing;
    sink.expect(names.size());
    // Looks at the entry `name`; false when it vanished meanwhile (no fault) or
    // cannot be looked at (the folder is not searchable): it is left out.
    auto lookAt = [&](const char* name, struct stat& st) {
        if (::fstatat(folder.fd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) == 0)
            return true;
        if (errno != ENOENT && listing.unread.empty())
            noteUnread(errno);
        return false;
    };
    // An export tells the folder, complete or not, before its entries: every
    // entry is looked at first. An entry left out keeps a mode of 0, which no
    // entry that was looked at has.
    std::vector<struct stat> looked;
    if (visitor) {
        looked.resize(names.size());
        size_t i = 0;
        names.forEach([&](QByteArray&, const char* name, qsizetype) {
            if (cancelled())
                return false;
            if (!lookAt(name, looked[i]))
                looked[i].st_mode = 0;
            ++i;
            return true;
        });
        const QByteArray topName = request.path.size() > 1 && request.path.endsWith('/') ? request.path.chopped(1) : request.path;
        visitor->enterFolder(topName.constData(), folderStat);
        visitor->listed(listing.unread.empty());
    }
    // Entries left out, and those a cancelled scan does not reach, are not handed on.
    struct stat own {};
    size_t i = 0;
    names.forEach([&](QByteArray& block, const char* name, qsizetype length) {
        if (cancelled())
            return false;
        const size_t at = i++;
        if (visitor ? looked[at].st_mode == 0 : !lookAt(name, own))
            return true;
        const struct stat& st = visitor ? looked[at] : own;
        FolderEntry item;
        fillEntry(item, st, cluster);
        item.name = ListedNames::name(block, name, length);
        if (request.status)
            request.status(scanning + QFile::decodeName(item.name));

        if (item.isFolder) {
            // A folder of another file system (a mount point) adds nothing.
            if (st.st_dev == folderStat.st_dev) {
                item.sums = walker.sumFolder(folder.fd, name, st.st_ino);
                if (!walker.unread().empty())
                    item.unread = walker.unread();
            }
            else if (visitor)
                visitor->skippedFolder(name, st, WalkVisitor::Skipped::otherFileSystem);
        } else {
            if (visitor)
                visitor->file(name, st);
            if (rootRecords)
                rootRecords->addFiles(rootRecord, item.sums);
        }
        sink.take(std::move(item));
        return true;
    });
    listing.cancelled = cancelled();
    if (visitor)
        visitor->leaveFolder();
    return listing;
}

} // namespace

FolderListing ListFolder(const ScanRequest& request)
{
    FolderListing listing;
    KeptEntries kept(listing.entries);
    FolderListing outcome = ListFolder(request, kept);
    outcome.entries = std::move(listing.entries);
    return outcome;
}

FolderListing ListFolder(const ScanRequest& request, FolderEntrySink& sink)
{
    std::optional<ScanRecording> recording;
    struct stat folderStat {};
    FolderListing listing = listFolder(request, sink, recording, folderStat);
    if (recording && listing.listed && !listing.cancelled && !recording->full())
        request.index->add(recording->table(folderStat.st_dev, folderStat.st_ino));
    return listing;
}
