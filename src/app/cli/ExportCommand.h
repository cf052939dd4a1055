#pragma once

#include "scan/FolderScan.h"

#include <QByteArray>

// Lists `request`'s folder as ListFolder does, into `listing`, and writes the
// whole tree under it as a scan export to `fileName` ("-": standard output;
// a name ending in ".gz" is gzip-compressed).
// A file is replaced only once the export is complete. Returns 0, or the errno
// of the failed write (or listing.listError when the folder cannot be read, in
// which case no file is written).
int ScanAndExport(const QByteArray& fileName, ScanRequest request, FolderListing& listing);
