#include "analysis/FolderScan.h"

#include "analysis/FolderWalker.h"
#include "analysis/LocaleFormat.h"
#include "analysis/ModifiedText.h"
#include "analysis/WalkThreads.h"
#include "report/ReportSort.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr size_t listingBufferSize = 64 * 1024;

// The scanned folder's descriptor, closed on every way out.
struct Descriptor {
    int fd;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

uint64_t clusterBytes(long double clusterSize)
{
    if (!(clusterSize >= 1) || !std::isfinite(clusterSize))
        return 0;
    return static_cast<uint64_t>(clusterSize);
}

} // namespace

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
    QString letters;
    if (!S_ISLNK(mode) && !(mode & S_IWUSR))
        letters += QLatin1Char('r');
    if (hidden)
        letters += QLatin1Char('h');
    if (S_ISLNK(mode) || S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode))
        letters += QLatin1Char('s');
    if (S_ISDIR(mode))
        letters += QLatin1Char('d');
    if (S_ISREG(mode))
        letters += QLatin1Char('a');
    return letters;
}

QString DisplayPath(const QByteArray& path)
{
    return QFile::decodeName(path);
}

ScanResult ScanFolder(const ScanRequest& request, const LocaleFormat& format)
{
    ScanResult result;
    const QString displayPath = DisplayPath(request.path);
    const DisplayUnit& unit = request.unit;
    if (request.status)
        request.status(QStringLiteral("Scanning items in ") + displayPath);

    long double filesActual = 0, filesAllocated = 0;
    long double grandActual = 0, grandAllocated = 0;
    const uint64_t cluster = clusterBytes(request.geometry.clusterSize);
    auto sizeText = [&](long double bytes) { return SizeText(bytes, unit, format); };
    auto percentText = [&](int32_t percent) { return FormatCount(percent, format) + QLatin1Char('%'); };

    ReportRows& rows = result.rows;
    bool listed = false;
    auto cancelled = [&request] { return request.cancel && request.cancel->load(std::memory_order_relaxed); };

    Descriptor folder(::open(request.path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    struct stat folderStat {};
    if (folder.fd < 0 || ::fstat(folder.fd, &folderStat) != 0) {
        result.listError = folder.fd < 0 ? errno : EIO;
    } else {
        const int threads = request.walkThreads > 0 ? request.walkThreads : DefaultWalkThreads(folderStat.st_dev);
        FolderWalker walker(cluster, folderStat.st_dev, folderStat.st_ino, threads, request.cancel);
        std::vector<char> buffer(listingBufferSize);
        struct stat st {};
        while (!cancelled()) {
            const ssize_t n = ::getdents64(folder.fd, buffer.data(), buffer.size());
            if (n < 0 && !listed)
                result.listError = errno;
            if (n <= 0)
                break;
            listed = true;
            for (ssize_t pos = 0; pos < n && !cancelled();) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.data() + pos);
                pos += entry->d_reclen;
                const char* name = entry->d_name;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                    continue;
                if (::fstatat(folder.fd, name, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0)
                    continue; // vanished meanwhile

                // Decoded only for a status text or a row: files summed into
                // "(Files)" with nobody reading the status need no name at all.
                QString displayName;
                if (request.status) {
                    displayName = QFile::decodeName(name);
                    request.status(QStringLiteral("Scanning ") + displayPath + displayName);
                }

                const bool isFolder = S_ISDIR(st.st_mode);
                long double actual = 0, allocated = 0;
                if (isFolder) {
                    // A folder of another file system (a mount point) adds nothing.
                    if (st.st_dev == folderStat.st_dev) {
                        const FolderSums sums = walker.sumFolder(folder.fd, name, st.st_ino);
                        actual = static_cast<long double>(sums.actual);
                        allocated = static_cast<long double>(sums.allocated);
                    }
                } else {
                    const uint64_t size = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
                    actual = static_cast<long double>(size);
                    allocated = static_cast<long double>(AllocatedBytes(size, cluster));
                    filesActual += actual;
                    filesAllocated += allocated;
                }
                grandActual += actual;
                grandAllocated += allocated;

                if (!isFolder && request.options.filesFolder)
                    continue;

                const QByteArray rawName(name);
                ReportRow row;
                row.rawName = rawName;
                row.name = request.status ? displayName : QFile::decodeName(rawName);
                row.imageIndex = isFolder ? imgClosedFolder : imgDocument;
                row.text(colActualSize) = sizeText(actual);
                row.text(colAllocatedSize) = sizeText(allocated);
                row.text(colEfficiency) = percentText(EfficiencyPercent(actual, allocated));
                if (!isFolder && request.options.versionInfo && request.version)
                    row.text(colVersion) = request.version(request.path + rawName);
                row.text(colModified) = FormatModified(st.st_mtime, format);
                row.text(colAttributes) = AttributeLetters(st.st_mode, name[0] == '.');
                rows.push_back(std::move(row));
            }
        }
    }

    if (cancelled()) {
        result.rows.clear();
        result.cancelled = true;
        return result;
    }

    if (listed) {
        if (request.options.filesFolder) {
            ReportRow row;
            row.rawName = FilesRowName.toUtf8();
            row.name = FilesRowName;
            row.text(colActualSize) = sizeText(filesActual);
            row.text(colAllocatedSize) = sizeText(filesAllocated);
            row.text(colEfficiency) = percentText(EfficiencyPercent(filesActual, filesAllocated));
            rows.push_back(std::move(row));
        }
        // Slices come from the allocated size as displayed, already rounded to the unit.
        const long double scale = static_cast<long double>(unit.divisor * 100);
        for (ReportRow& row : rows) {
            const long double value = static_cast<long double>(ParseDigits(row.text(colAllocatedSize)));
            const double slice = static_cast<double>(value * scale / (grandAllocated + 1));
            row.text(colSlice) = FormatTenths(slice, format) + QLatin1Char('%');
        }
        // The free space takes no slice and is in none of the totals. It is added
        // after the slice pass, so a real folder that happens to be called
        // "(Free Space)" still gets its slice.
        if (request.options.freeSpace && request.isDriveRoot) {
            ReportRow row;
            row.rawName = FreeSpaceRowName.toUtf8();
            row.name = FreeSpaceRowName;
            row.text(colActualSize) = sizeText(request.geometry.freeBytes);
            row.text(colAllocatedSize) = row.text(colActualSize);
            row.text(colEfficiency) = QStringLiteral("100%");
            rows.push_back(std::move(row));
        }
    }

    SortReportRows(rows, request.sort, format);

    result.grandActual = grandActual;
    result.grandAllocated = grandAllocated;
    result.summaryLine = FormatCount(static_cast<int32_t>(rows.size()), format) + QStringLiteral(" items in ")
        + displayPath + QStringLiteral("; actual size ") + sizeText(grandActual) + QStringLiteral("; allocated size ")
        + sizeText(grandAllocated) + QStringLiteral("; efficiency ")
        + percentText(EfficiencyPercent(grandActual, grandAllocated));
    return result;
}
