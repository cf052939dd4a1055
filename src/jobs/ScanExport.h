#pragma once

#include "scan/FolderScan.h"

#include <cstdint>

#include <QByteArray>

class KeptTree;

// Lists `request`'s folder as ListFolder does, into `listing`, and writes the
// whole tree under it as a scan export to `fileName` ("-": standard output;
// a name ending in ".gz" is gzip-compressed), its header naming
// trovalix-report at `programVersion`. A file is replaced only once the
// export is complete. Returns 0, or the errno of the failed write (or
// listing.listError when the folder cannot be read, ECANCELED when the walk
// was cancelled through request.cancel; no file is written then). The
// command's --export and the window's Save Scan both write through it.
int WriteScanExport(const QByteArray& fileName, ScanRequest request, FolderListing& listing, const char* programVersion);

// Writes `folder` of the kept `tree` as a scan export to `fileName` as
// WriteScanExport does (gzip for ".gz", "-" standard output, the file replaced
// only once complete), the folder named `folderPath` (absolute, ending in "/"
// or not) and the header's time `timestamp`. Nothing is walked: what the
// export says is what the tree holds (WriteKeptTreeExport). Returns 0 or the
// errno of the failed write.
int WriteTreeExport(const QByteArray& fileName, const KeptTree& tree, uint32_t folder, const QByteArray& folderPath,
                    const char* programVersion, int64_t timestamp);
