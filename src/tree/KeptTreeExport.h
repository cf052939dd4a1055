#pragma once

#include "exchange/ExportWriter.h"
#include "tree/KeptTree.h"

#include <QByteArray>

// Writes `folder` of `tree` and everything under it as a scan export to `fd`,
// as a walk of the folder writes it (ExportWriter), with `topName` (the
// folder's path, without a final "/" but for the root) as the top folder's
// name. Returns 0 or the errno of the first failed write.
//
// What a tree does not hold is left out or follows from what it holds: no
// owners (uid, gid); a folder's own sizes are 0; a file's "dsize" is its
// allocated size by the tree's cluster size, not the blocks the file system
// counted; a hard link's "nlink" is the number of its names in the export (at
// least 2); a mount point has no "dev" of its own. A tree that keeps folders
// only is no whole scan: it writes its folders and no files.
int WriteKeptTreeExport(int fd, const KeptTree& tree, uint32_t folder, const QByteArray& topName,
                        const ExportWriter::Header& header);
