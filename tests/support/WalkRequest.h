#pragma once

#include "scan/FolderScan.h"

// A request to walk `path` on `threads` threads (0: the default), telling
// `visitor` what it finds, with 4096-byte clusters unless said otherwise.
inline ScanRequest WalkRequest(const QByteArray& path, int threads, WalkVisitor* visitor, uint64_t cluster = 4096)
{
    ScanRequest request;
    request.path = path;
    request.geometry.clusterSize = cluster;
    request.walkThreads = threads;
    request.visitor = visitor;
    return request;
}
