#include "jobs/ScanExport.h"

#include "exchange/ExportWriter.h"
#include "report/FileBytes.h"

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
    header.clusterSize = cluster >= 1 && std::isfinite(cluster) ? static_cast<uint64_t>(cluster) : 0;

    auto scan = [&](int fd) -> int {
        ExportWriter writer(fd, header);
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
