/*
 * Writes a scan export of the request, stamped with this program's version.
 */
#include "app/cli/ExportCommand.h"

#include "app/ProgramVersion.h"
#include "jobs/ScanExport.h"

int ScanAndExport(const QByteArray& fileName, ScanRequest request, FolderListing& listing)
{
    return WriteScanExport(fileName, std::move(request), listing, ProgramVersion());
}
