#pragma once

#include "scan/FolderScan.h"

#include <optional>

class ScanIndex;

// The folder of `request` listed on disk (its direct entries, each looked at
// once) with the sums of its sub-folders taken from `index` instead of walks:
// a report at once, for a folder an earlier scan walked. Nothing when any
// sub-folder's sums are not known, or may be out of date (the sub-folder
// changed since it was walked), or when the folder cannot be listed whole: the
// folder is to be walked then. Reads request.path, folderFd, geometry and cancel.
std::optional<FolderListing> ListIndexedFolder(const ScanRequest& request, const ScanIndex& index);
