#include "app/cli/ExportCommand.h"

#include "analysis/ExportWriter.h"
#include "app/ProgramVersion.h"
#include "app/cli/ReportCommand.h"
#include "report/FileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <functional>

namespace {

// Writes `fileName` through `write` into a temporary file beside it that
// replaces it only once complete and flushed.
int WriteWhole(const QByteArray& fileName, const std::function<int(int)>& write)
{
    QByteArray temporary = fileName + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return errno;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    int error = CloseReportFile(fd, write(fd));
    if (error == 0 && ::rename(temporary.constData(), fileName.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.constData());
    return error;
}

} // namespace

int ScanAndExport(const QByteArray& fileName, ScanRequest request, const LocaleFormat& format, ScanResult& result)
{
    const long double cluster = request.geometry.clusterSize;
    ExportWriter::Header header;
    header.programVersion = ProgramVersion();
    header.timestamp = static_cast<int64_t>(std::time(nullptr));
    header.clusterSize = cluster >= 1 && std::isfinite(cluster) ? static_cast<uint64_t>(cluster) : 0;

    auto scan = [&](int fd) -> int {
        ExportWriter writer(fd, header);
        request.visitor = &writer;
        result = ScanFolder(request, format);
        if (result.listError != 0)
            return result.listError;
        return writer.finish();
    };
    if (fileName == "-")
        return scan(STDOUT_FILENO);
    return WriteWhole(fileName, scan);
}
