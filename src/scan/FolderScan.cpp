#include "scan/FolderScan.h"
#include "format/AttributeLetters.h"
#include "scan/walk/Descriptor.h"

#include "scan/FolderEntrySink.h"
#include "scan/walk/ExcludePatterns.h"
#include "scan/walk/FolderWalker.h"
#include "scan/walk/ListedNames.h"
#include "scan/walk/NamesLookedAhead.h"
#include "scan/walk/ScanCounters.h"
#include "scan/index/ScanIndex.h"
#include "scan/index/ScanRecording.h"
#include "scan/walk/StatNames.h"
#include "scan/walk/WalkThreads.h"
#include "scan/walk/WalkVisitor.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr size_t listingBufferSize = 64 * 1024;
// Names looked at together: their stat buffers take about 300 KB.
constexpr size_t lookChunk = 2048;
// From this many names on, two threads look at them ahead of the visits.
constexpr size_t lookAheadNames = 256;

// Calls visit(name, st, error) for every name of the listing in order, error
// being 0 or the errno of looking at it. With `split` the names are looked at a
// chunk at a time, by two threads, before they are visited; else each just
// before it is visited. Stops when `cancelled()` turns true. With `split` and a
// `listMore` (see LookAtNamesAhead), the rest of the listing is read as the
// names run out.
template <typename Cancelled, typename Visit>
void lookAtNames(ListedNames& names, int folderFd, bool split, Cancelled&& cancelled, Visit&& visit,
                 const std::function<bool()>& listMore = {})
{
    if (split && (listMore || names.size() >= lookAheadNames)) {
        LookAtNamesAhead(names, folderFd, cancelled,
                         [&](const ListedName* listed, const struct stat* stats, const int* errors, size_t count) {
                             for (size_t k = 0; k < count; ++k) {
                                 if (cancelled())
                                     return false;
                                 visit(listed[k], stats[k], errors[k]);
                             }
                             return true;
                         },
                         listMore);
        return;
    }
    const size_t chunkSize = split ? std::min(names.size(), lookChunk) : size_t(1);
    std::vector<ListedName> chunk;
    chunk.reserve(chunkSize);
    std::vector<const char*> chunkNames(chunkSize);
    std::vector<struct stat> stats(chunkSize);
    std::vector<int> errors(chunkSize);
    bool going = true;
    auto lookAndVisit = [&] {
        if (cancelled()) {
            going = false;
            return;
        }
        for (size_t k = 0; k < chunk.size(); ++k)
            chunkNames[k] = chunk[k].name;
        StatNames(folderFd, chunkNames.data(), chunk.size(), stats.data(), errors.data(), split);
        for (size_t k = 0; k < chunk.size() && going; ++k) {
            if (cancelled())
                going = false;
            else
                visit(chunk[k], stats[k], errors[k]);
        }
        chunk.clear();
    };
    names.forEach([&](QByteArray& block, const char* name, qsizetype length) {
        chunk.push_back({&block, name, length});
        if (chunk.size() == chunkSize)
            lookAndVisit();
        return going;
    });
    if (going && !chunk.empty())
        lookAndVisit();
}

} // namespace

uint64_t ClusterBytes(long double clusterSize)
{
    if (!(clusterSize >= 1) || !std::isfinite(clusterSize))
        return 0;
    return static_cast<uint64_t>(clusterSize);
}

int32_t EfficiencyPercent(long double actual, long double allocated)
{
    if (allocated == 0)
        return 100;
    // Whole sizes below 2^40 bytes with a result below 2^20: in whole numbers,
    // which give what the division below gives (its error stays under the
    // 2^-41 by which such a quotient can miss a half) at a fraction of the cost.
    if (actual >= 0 && actual < 0x1p40L && allocated > 0 && allocated < 0x1p40L) {
        const uint64_t a = static_cast<uint64_t>(actual);
        const uint64_t b = static_cast<uint64_t>(allocated);
        if (static_cast<long double>(a) == actual && static_cast<long double>(b) == allocated) {
            uint64_t quotient = a * 100 / b;
            const uint64_t twiceRest = (a * 100 % b) * 2;
            if (quotient < (uint64_t(1) << 20)) {
                if (twiceRest > b || (twiceRest == b && quotient % 2 == 1))
                    ++quotient;
                return static_cast<int32_t>(quotient);
            }
        }
    }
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
    item.inode = st.st_ino;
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
    ScanProgress progress;
    if (request.progress)
        request.progress(progress);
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
    // Sums that leave things out are no sums of the folders: such a scan feeds no index.
    const ExcludePatterns* const excludes = request.excludes && !request.excludes->empty() ? request.excludes.get() : nullptr;
    walker.setExcludes(excludes);
    walker.setCounters(request.counters);
    // The top's own entries; handed over before each sub-folder's walk and at the end.
    CounterBatch counted(request.counters);
    FolderRecords* rootRecords = nullptr;
    uint64_t rootRecord = FolderRecords::none;
    if (request.index && request.index->budget() > 0 && !excludes) {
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

    // The names are kept compactly, a batch of the listing at a time.
    ListedNames names;
    std::vector<char> buffer(listingBufferSize);
    // Reads the next batch; false at the end of the listing, when it cannot be
    // read on, or when the scan is cancelled.
    auto listMore = [&]() -> bool {
        if (cancelled())
            return false;
        const ssize_t n = ::getdents64(folder.fd, buffer.data(), buffer.size());
        if (n < 0 && !listing.listed)
            listing.listError = errno;
        else if (n < 0)
            noteUnread(errno); // listed in part
        if (n <= 0)
            return false;
        listing.listed = true;
        names.addBatch(buffer.data(), n);
        return true;
    };
    // The entries are looked at a chunk at a time, by two threads when the walk
    // has more than one: in a wide folder the stat calls are most of the time.
    const bool split = threads > 1;
    // A listing of more than one batch is read on while its first names are
    // looked at and handed on, when two threads look; else it is read whole
    // first, and the count is known before any entry is made. An export tells
    // the folder before its entries, so it reads the whole listing first.
    bool readOn = listMore() && listMore(); // a second batch: the listing is long
    if (readOn && (!split || visitor)) {
        while (listMore()) {
        }
        readOn = false;
    }
    if (listing.listError != 0)
        return listing;
    // Once the listing is whole, the caller's descriptor of the folder serves
    // for the lookups and opens below, and the listing's own one is closed: with
    // few descriptors allowed (ulimit -n), one more level can be walked.
    int lookFd = folder.fd;
    if (!readOn && request.folderFd >= 0) {
        ::close(folder.fd);
        folder.fd = -1;
        lookFd = request.folderFd;
    }
    sink.expect(names.size());
    // An entry that cannot be looked at is left out: it vanished meanwhile (no
    // fault), or the folder is not searchable, which is noted once.
    auto noteLookFailure = [&](int error) {
        if (error != ENOENT && listing.unread.empty())
            noteUnread(error);
    };
    // An export tells the folder, complete or not, before its entries: every
    // entry is looked at first. An entry left out keeps a mode of 0, which no
    // entry that was looked at has.
    std::vector<struct stat> looked;
    if (visitor) {
        looked.resize(names.size());
        size_t i = 0;
        lookAtNames(names, lookFd, split, cancelled, [&](const ListedName&, const struct stat& st, int error) {
            if (error == 0)
                looked[i] = st;
            else
                noteLookFailure(error);
            ++i;
        });
        const QByteArray topName = request.path.size() > 1 && request.path.endsWith('/') ? request.path.chopped(1) : request.path;
        visitor->enterFolder(topName.constData(), folderStat);
        visitor->listed(listing.unread.empty());
    }
    // Entries left out, and those a cancelled scan does not reach, are not handed on.
    auto handOn = [&](const ListedName& listed, const struct stat& st) {
        FolderEntry item;
        fillEntry(item, st, cluster);
        item.name = ListedNames::name(*listed.block, listed.name, listed.length);
        const char* name = listed.name;
        if (counted.counting())
            counted.addEntries(1);
        if (request.progress) {
            progress.name = item.name;
            ++progress.reached;
            request.progress(progress);
        }

        if (excludes) {
            // At the top an entry's path is its name.
            const std::string_view shortName(name);
            if (excludes->excludes(shortName, shortName, item.isFolder)
                || (item.isFolder && excludes->excludeCaches && HoldsCacheTag(lookFd, name))) {
                item.excluded = true;
                item.sums = {};
                if (visitor)
                    visitor->excludedEntry(name, st);
                sink.take(std::move(item));
                return;
            }
        }
        if (item.isFolder) {
            // A folder of another file system (a mount point) adds nothing.
            if (st.st_dev == folderStat.st_dev) {
                counted.flush();
                item.sums = walker.sumFolder(lookFd, name, st.st_ino);
                if (!walker.unread().empty())
                    item.unread = walker.unread();
                item.excludedInside = walker.excluded();
            }
            else if (visitor)
                visitor->skippedFolder(name, st, WalkVisitor::Skipped::otherFileSystem);
        } else {
            if (visitor)
                visitor->file(name, st);
            if (counted.counting())
                counted.addEntries(0, item.sums);
            if (rootRecords)
                rootRecords->addFiles(rootRecord, item.sums);
        }
        sink.take(std::move(item));
    };
    if (visitor) {
        size_t i = 0;
        names.forEach([&](QByteArray& block, const char* name, qsizetype length) {
            if (cancelled())
                return false;
            const size_t at = i++;
            if (looked[at].st_mode != 0)
                handOn(ListedName{&block, name, length}, looked[at]);
            return true;
        });
    } else {
        lookAtNames(
            names, lookFd, split, cancelled,
            [&](const ListedName& listed, const struct stat& st, int error) {
                if (error == 0)
                    handOn(listed, st);
                else
                    noteLookFailure(error);
            },
            readOn ? std::function<bool()>(listMore) : std::function<bool()>());
    }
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
