/*
 * Both writers fill an ExportWriter header and pass a callback that takes a file descriptor,
 * either straight to standard output for "-" or to WriteFileSafely, which supplies the descriptor
 * and replaces the file. WriteScanExport walks the folder with the writer as the walk's visitor,
 * so entries reach the export as they are listed. WriteTreeExport writes from the kept tree and
 * walks nothing.
 */
#include "jobs/ScanExport.h"

#include "exchange/ExportWriter.h"
#include "report/FileBytes.h"
#include "tree/KeptTreeExport.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>

int WriteScanExport(const QByteArray& fileName, ScanRequest request, FolderListing& listing, const char* programVersion)
{
    const long double cluster = request.geometry.clusterSize;
    ExportWriter::Header header;
    header.programVersion = programVersion;
    header.timestamp = static_cast<int64_t>(std::time(nullptr));
    header.compressed = fileName.endsWith(".gz");
    // Values below 1, NaN or infinite give 0; 4096.0 gives 4096 and 0.5 gives 0.
    header.clusterSize = cluster >= 1 && std::isfinite(cluster) ? static_cast<uint64_t>(cluster) : 0;

    auto scan = [&](int fd) -> int {
        ExportWriter writer(fd, header);
        // The request is taken by value, so pointing its visitor at this local writer leaves the
        // caller's request untouched.
        request.visitor = &writer;
        listing = ListFolder(request);
        if (listing.listError != 0)
            return listing.listError;
        const int error = writer.finish();
        // A walk stopped early holds only part of the tree: no export of it.
        return error == 0 && listing.cancelled ? ECANCELED : error;
    };
    if (fileName == "-")
        return scan(STDOUT_FILENO);
    return WriteFileSafely(fileName, scan);
}

int WriteTreeExport(const QByteArray& fileName, const KeptTree& tree, uint32_t folder, const QByteArray& folderPath,
                    const char* programVersion, int64_t timestamp)
{
    ExportWriter::Header header;
    header.programVersion = programVersion;
    header.timestamp = timestamp;
    header.compressed = fileName.endsWith(".gz");
    header.clusterSize = tree.clusterSize();
    // The top folder's name as a walk gives it: the path without its final "/".
    const QByteArray topName = folderPath.size() > 1 && folderPath.endsWith('/') ? folderPath.chopped(1) : folderPath;
    auto write = [&](int fd) { return WriteKeptTreeExport(fd, tree, folder, topName, header); };
    if (fileName == "-")
        return write(STDOUT_FILENO);
    return WriteFileSafely(fileName, write);
}
