#pragma once

#include "scan/DriveGeometry.h"
#include "scan/FolderEntry.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class ExcludePatterns;
class FolderEntrySink;
class ScanCounters;
class ScanIndex;
class WalkVisitor;
struct stat;

// The three options of the Options page that the scan reads.
struct ScanOptions {
    bool filesFolder = false; // the folder's own files become one "(Files)" row
    bool freeSpace = false;   // a drive-level scan adds a "(Free Space)" row
    bool versionInfo = false; // file rows carry the file's version text
};

// How far a scan has got (ScanRequest::progress); the window and the command
// make their status texts of it.
struct ScanProgress {
    // Empty while the folder's listing is read; then the raw name of the entry
    // reached.
    QByteArray name;
    qsizetype reached = 0; // entries reached so far, this one included
};

struct ScanRequest {
    QByteArray path;            // the folder, as bytes, ending in "/"
    // The folder when it is open already (any descriptor of it, O_PATH will
    // do; not closed here): listed instead of `path`, which then only names it.
    int folderFd = -1;
    ScanOptions options;
    bool isDriveRoot = false;   // "(Free Space)" is added only at a drive root
    DriveGeometry geometry;     // cluster size for the allocation rule, free bytes
    // Threads that walk the sub-folders, the scanning one included; 0 picks
    // DefaultWalkThreads (one per core, one on a rotating disk).
    int walkThreads = 0;
    // Told how the scan goes, as it goes: once when the folder's listing is
    // read, then at each entry. Called on the scanning thread; may be empty.
    std::function<void(const ScanProgress&)> progress;
    // When set, every walking thread adds the entries it reaches and the bytes
    // it sums to these (not owned), in batches; they may be read from any
    // thread meanwhile. Once the scan returns they hold its totals: the
    // entries of the whole tree below the folder, and the bytes of the
    // report's total. Null: nothing is counted.
    ScanCounters* counters = nullptr;
    // The product version of a file, given a descriptor of the folder and the
    // file's name in it; used for file rows when options.versionInfo is set.
    // Called on the scanning thread; may be empty.
    std::function<QString(int folderFd, const QByteArray& name)> version;
    // When set (from any thread), the scan stops: every walking thread leaves
    // within a listing batch and the result is marked cancelled. May be null.
    const std::atomic<bool>* cancel = nullptr;
    // Told of every entry of the whole tree, the folder itself first (named by
    // its path without the final "/"): on the scanning thread, and on each
    // helper thread through its threadVisitor(). Not owned.
    WalkVisitor* visitor = nullptr;
    // What the scan leaves out (null or empty: nothing). An entry left out is
    // not walked and adds nothing; it is still listed, marked excluded. A scan
    // that leaves anything out keeps nothing in `index`.
    std::shared_ptr<const ExcludePatterns> excludes;
    // When set, the walk records the sums of every folder it enters and adds
    // them to this index (not owned) once it is done, unless it was cancelled.
    // The window's scans do; the command line's have no use for it.
    ScanIndex* index = nullptr;
};

// Lists the folder on disk and sums every sub-folder's subtree: the live source
// of a report. Tells its progress. A plain function: safe to run on a worker
// thread. Out of memory in any walking thread is thrown here (std::bad_alloc)
// once every thread has stopped.
FolderListing ListFolder(const ScanRequest& request);

// ListFolder, handing each entry to `sink` as soon as it is finished instead of
// keeping it: the listing returned has no entries, only how the listing went.
FolderListing ListFolder(const ScanRequest& request, FolderEntrySink& sink);

// A drive's cluster size as whole bytes; 0 (sizes unrounded) when it is unknown.
uint64_t ClusterBytes(long double clusterSize);

// The entry of `name`, as the folder's listing gives it; a file carries its
// sizes (clusters of `clusterSize` bytes), a folder no sums yet.
FolderEntry EntryFromStat(const char* name, const struct stat& st, uint64_t clusterSize);

// actual * 100 / allocated, rounded half to even; 100 when nothing is allocated.
int32_t EfficiencyPercent(long double actual, long double allocated);

// Attribute letters in the order r h s v d a.
QString AttributeLetters(unsigned mode, bool hidden);

// The folder path as the user reads it (names decoded for display).
QString DisplayPath(const QByteArray& path);
