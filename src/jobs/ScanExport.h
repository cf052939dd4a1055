#pragma once

#include "scan/FolderScan.h"

#include <QByteArray>

// Lists `request`'s folder as ListFolder does, into `listing`, and writes the
// whole tree under it as a scan export to `fileName` ("-": standard output;
// a name ending in ".gz" is gzip-compressed), its header naming
// trovalix-report at `programVersion`. A file is replaced only once the
// export is complete. Returns 0, or the errno of the failed write (or
// listing.listError when the folder cannot be read, ECANCELED when the walk
// was cancelled through request.cancel; no file is written then). The
// command's --export and the window's Save Scan both write through it.
int WriteScanExport(const QByteArray& fileName, ScanRequest request, FolderListing& listing, const char* programVersion);
