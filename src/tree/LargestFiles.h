#pragma once

#include "tree/KeptTree.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

struct LargeFile {
    uint32_t entry = KeptEntry::none;
    QByteArray path;        // relative to the folder asked about, names joined by "/"
    uint64_t allocated = 0; // bytes by the tree's cluster size
};

// The `count` largest files under `folder` by allocated size, largest first,
// ties by path (byte order). A file with several names in one sub-folder is
// one file there, as in the folder's sums. Keeps at most `count` at a time.
std::vector<LargeFile> LargestFiles(const KeptTree& tree, uint32_t folder, size_t count);
