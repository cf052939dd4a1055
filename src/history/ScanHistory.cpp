#include "history/ScanHistory.h"

#include "report/FileBytes.h"
#include "tree/KeptTreeExport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <optional>

namespace {

// Keeps that run at once (two scans ending together) pick names and prune one
// after the other.
std::mutex keepMutex;

constexpr char indexName[] = "folder";
// Sub-folders tried for one first choice: a hash collision twice over is not
// worth more.
constexpr int namesTried = 16;

QByteArray withoutFinalSlash(const QByteArray& path)
{
    return path.size() > 1 && path.endsWith('/') ? path.chopped(1) : path;
}

// The bytes of a small file; nothing when it cannot be read or is too large
// to be an index.
std::optional<QByteArray> readSmallFile(const QByteArray& file)
{
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || bytes.size() + got > 65536) {
            ::close(fd);
            if (got != 0)
                return std::nullopt;
            return bytes;
        }
        bytes.append(buffer, got);
    }
}

// Makes `path` and the folders above it that are missing; 0 or the errno of
// the first failure (ENOTDIR where a file stands in the way).
int makeFolders(const QByteArray& path)
{
    struct stat st {};
    if (::stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0) {
        if (const int above = makeFolders(path.left(slash)))
            return above;
    }
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

// A scan file we can read: a regular file that starts as gzip does.
bool looksLikeScan(const QByteArray& file)
{
    struct stat st {};
    if (::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 20)
        return false;
    const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    unsigned char magic[2] = {0, 0};
    const bool read = ::read(fd, magic, 2) == 2;
    ::close(fd);
    return read && magic[0] == 0x1f && magic[1] == 0x8b;
}

// The names in `folder` that are scans' names, sorted (so oldest first).
QList<QByteArray> scanNamesIn(const QByteArray& folder)
{
    QList<QByteArray> names;
    const QStringList listed = QDir(QFile::decodeName(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : listed) {
        const QByteArray bytes = QFile::encodeName(name);
        if (ScanHistory::isScanName(bytes))
            names << bytes;
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

ScanHistory::ScanHistory(QByteArray root) : m_root(withoutFinalSlash(root))
{
}

QByteArray ScanHistory::defaultRoot()
{
    // No data folder (no home folder): no history, rather than one at "/scans".
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return data.isEmpty() ? QByteArray() : QFile::encodeName(data) + "/scans";
}

QByteArray ScanHistory::scanName(const QDateTime& when)
{
    return when.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1() + ".json.gz";
}

bool ScanHistory::isScanName(const QByteArray& name)
{
    // 8 digits, "T", 6 digits, "Z.json.gz"
    if (name.size() != 24 || !name.endsWith("Z.json.gz") || name[8] != 'T')
        return false;
    for (int i = 0; i < 15; ++i) {
        if (i != 8 && (name[i] < '0' || name[i] > '9'))
            return false;
    }
    return true;
}

QByteArray ScanHistory::folderName(const QByteArray& folderPath)
{
    const QByteArray path = withoutFinalSlash(folderPath);
    const QByteArray hash = QCryptographicHash::hash(path, QCryptographicHash::Sha256).left(8).toHex();
    QByteArray tail = path.mid(path.lastIndexOf('/') + 1).left(40);
    for (char& c : tail) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'
            || c == '_' || c == '-';
        if (!plain)
            c = '_';
    }
    if (tail.isEmpty())
        tail = "root";
    return hash + '-' + tail;
}

QByteArray ScanHistory::folderOf(const QByteArray& folderPath, bool make, int* error) const
{
    const QByteArray path = withoutFinalSlash(folderPath);
    if (m_root.isEmpty()) {
        if (error)
            *error = ENOENT;
        return {};
    }
    const QByteArray first = m_root + '/' + folderName(path);
    if (make) {
        *error = makeFolders(m_root);
        if (*error != 0)
            return {};
    }
    for (int attempt = 1; attempt <= namesTried; ++attempt) {
        const QByteArray folder = attempt == 1 ? first : first + '~' + QByteArray::number(attempt);
        const QByteArray index = folder + '/' + indexName;
        struct stat st {};
        if (::lstat(index.constData(), &st) == 0) {
            const std::optional<QByteArray> owner = readSmallFile(index);
            if (owner && *owner == path)
                return folder;
            continue; // another folder's, or damaged: left as it is
        }
        const bool exists = ::lstat(folder.constData(), &st) == 0;
        if (!make) {
            if (!exists)
                return {}; // the names after a free one are never taken
            continue;
        }
        if (exists && !S_ISDIR(st.st_mode))
            continue;
        if (exists) {
            // A sub-folder without its index (made, then the index failed):
            // ours to take, unless it holds scans of a folder it cannot name.
            if (!scanNamesIn(folder).isEmpty())
                continue;
        } else if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
            *error = errno;
            return {};
        }
        const int written = SaveBytesToFile(index, path);
        if (written != 0) {
            *error = written;
            return {};
        }
        return folder;
    }
    if (error)
        *error = EEXIST;
    return {};
}

ScanHistory::Kept ScanHistory::keep(const QByteArray& folderPath, const QDateTime& when,
                                    const std::function<int(int fd)>& write) const
{
    const std::lock_guard<std::mutex> lock(keepMutex);
    Kept kept;
    const QByteArray folder = folderOf(folderPath, true, &kept.error);
    if (folder.isEmpty())
        return kept;
    // A name of its own: a second scan within the same second takes the next.
    QDateTime at = when.toUTC();
    const QList<QByteArray> before = scanNamesIn(folder);
    QByteArray name = scanName(at);
    while (before.contains(name)) {
        at = at.addSecs(1);
        name = scanName(at);
    }
    const QByteArray file = folder + '/' + name;
    kept.error = WriteFileSafely(file, write);
    if (kept.error != 0)
        return kept;
    kept.file = file;
    // Only now that the new one is whole do the oldest go.
    QList<QByteArray> names = scanNamesIn(folder);
    while (names.size() > keptPerFolder) {
        const QByteArray oldest = folder + '/' + names.takeFirst();
        ::unlink(oldest.constData());
    }
    return kept;
}

ScanHistory::Kept ScanHistory::keep(const QByteArray& folderPath, const QDateTime& when, const KeptTree& tree,
                                    uint32_t folder, const char* programVersion) const
{
    ExportWriter::Header header;
    header.programVersion = programVersion;
    header.timestamp = when.toSecsSinceEpoch();
    header.compressed = true;
    header.clusterSize = tree.clusterSize();
    const QByteArray topName = withoutFinalSlash(folderPath);
    return keep(folderPath, when, [&](int fd) { return WriteKeptTreeExport(fd, tree, folder, topName, header); });
}

QList<QByteArray> ScanHistory::scans(const QByteArray& folderPath) const
{
    QList<QByteArray> files;
    const QByteArray folder = folderOf(folderPath, false, nullptr);
    if (folder.isEmpty())
        return files;
    for (const QByteArray& name : scanNamesIn(folder)) {
        const QByteArray file = folder + '/' + name;
        if (looksLikeScan(file))
            files << file;
    }
    return files;
}

QByteArray ScanHistory::previous(const QByteArray& folderPath, const QByteArray& shown) const
{
    const QList<QByteArray> files = scans(folderPath);
    const QByteArray shownName = shown.mid(shown.lastIndexOf('/') + 1);
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (shown.isEmpty() || it->mid(it->lastIndexOf('/') + 1) < shownName)
            return *it;
    }
    return {};
}
