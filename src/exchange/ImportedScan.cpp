/*
 * Answers folder questions from a parsed export. open() reads the file into a ScanArchive and
 * settles the cluster size once; every later query maps a path to a node index through
 * folderAtAbsolute() or folderAt() before asking the archive, and an unknown path gives an ENOENT
 * listing or no sub-folders.
 */
#include "exchange/ImportedScan.h"

#include "exchange/ExportReader.h"

#include <QFile>

#include <cerrno>

std::optional<ImportedScan> ImportedScan::open(const QByteArray& file, std::optional<uint64_t> clusterSize, QString& error,
                                               const std::atomic<bool>* cancel)
{
    ExportReadResult read = ExportReader::readFile(file, cancel);
    if (!read.ok()) {
        error = read.message();
        return std::nullopt;
    }
    ImportedScan scan;
    scan.m_file = file;
    scan.m_archive = std::move(read.archive);
    // Order of choice: a positive caller value, then a positive value from the export, else the
    // default 4096 stays and clusterAssumed is set; a zero from either counts as absent.
    if (clusterSize && *clusterSize > 0)
        scan.m_clusterSize = *clusterSize;
    else if (scan.m_archive.clusterSize && *scan.m_archive.clusterSize > 0)
        scan.m_clusterSize = *scan.m_archive.clusterSize;
    else
        scan.m_clusterAssumed = true;
    return scan;
}

QString ImportedScan::nodeText() const
{
    const qsizetype slash = m_file.lastIndexOf('/');
    // For "/data/scan.json" the name is "scan.json"; with no slash lastIndexOf gives -1 and mid(0)
    // keeps the whole name.
    const QByteArray name = m_file == "-" ? QByteArray("(standard input)") : m_file.mid(slash + 1);
    return QFile::decodeName(name) + QStringLiteral(": ") + QFile::decodeName(topPath());
}

QByteArray ImportedScan::absolutePath(const QByteArray& path) const
{
    const QByteArray top = topPath();
    // Only an absolute path under the top loses the top's prefix: with top "/srv/", "/srv/a/./b"
    // becomes "a/./b", and the loop drops empty and "." parts to give "/srv/a/b/".
    const QByteArray relative = path.startsWith('/') && (path + '/').startsWith(top) ? path.mid(top.size()) : path;
    QByteArray absolute = top;
    for (const QByteArray& part : relative.split('/'))
        if (!part.isEmpty() && part != ".")
            absolute += part + '/';
    return absolute;
}

std::optional<uint32_t> ImportedScan::folderAt(const QByteArray& path) const
{
    const QByteArray top = topPath();
    // Appending '/' lets "/srv" match top "/srv/"; std::min then makes mid() return empty, which
    // findFolder takes as the top.
    if (path.startsWith('/') && !(path + '/').startsWith(top))
        return std::nullopt;
    return m_archive.findFolder(path.startsWith('/') ? path.mid(std::min(path.size(), top.size())) : path);
}

// A path as absolutePath() makes it: under the top whatever the top's name,
// even a relative one (an export written where the current folder was deeper
// than PATH_MAX), so that "sub/" of a top named "sub" is the top itself.
std::optional<uint32_t> ImportedScan::folderAtAbsolute(const QByteArray& path) const
{
    const QByteArray top = topPath();
    if ((path.endsWith('/') ? path : path + '/').startsWith(top))
        return m_archive.findFolder(path.mid(top.size()));
    return folderAt(path);
}

FolderListing ImportedScan::list(const QByteArray& path) const
{
    const std::optional<uint32_t> node = folderAtAbsolute(path);
    if (!node) {
        FolderListing listing;
        listing.listError = ENOENT;
        return listing;
    }
    return m_archive.list(*node, m_clusterSize);
}

QVector<QByteArray> ImportedScan::subfolders(const QByteArray& path) const
{
    QVector<QByteArray> names;
    const std::optional<uint32_t> node = folderAtAbsolute(path);
    if (!node)
        return names;
    for (uint32_t child : m_archive.subFolders(*node))
        if (!m_archive.node(child).is(ArchiveNode::excluded))
            names.push_back(m_archive.name(child));
    return names;
}
