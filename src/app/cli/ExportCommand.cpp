#include "app/cli/ExportCommand.h"

#include "exchange/ExportWriter.h"
#include "app/ProgramVersion.h"
#include "report/FileBytes.h"

#include <unistd.h>

#include <cmath>
#include <ctime>

int ScanAndExport(const QByteArray& fileName, ScanRequest request, FolderListing& listing)
{
    const long double cluster = request.geometry.clusterSize;
    ExportWriter::Header header;
    header.programVersion = ProgramVersion();
    header.timestamp = static_cast<int64_t>(std::time(nullptr));
    header.compressed = fileName.endsWith(".gz");
    header.clusterSize = cluster >= 1 && std::isfinite(cluster) ? static_cast<uint64_t>(cluster) : 0;

    auto scan = [&](int fd) -> int {
        ExportWriter writer(fd, header);
        request.visitor = &writer;
        listing = ListFolder(request);
        if (listing.listError != 0)
            return listing.listError;
        return writer.finish();
    };
    if (fileName == "-")
        return scan(STDOUT_FILENO);
    return WriteFileSafely(fileName, scan);
}
