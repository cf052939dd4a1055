#pragma once

#include "scan/FolderEntry.h"
#include "exchange/ScanArchive.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <optional>

// An opened scan export as a source of folders: the same questions a live
// folder answers ("list this folder with the sums of its sub-folders", "which
// sub-folders does it hold"), asked by path. Paths are absolute, as the export's
// top names them, and end in "/". Read-only once opened: safe to share between
// threads.
class ImportedScan {
public:
    // Reads `file` ("-": standard input). The cluster size for the allocated
    // sizes is `clusterSize` when given, else the one the export records when
    // it is ours, else defaultClusterSize (clusterAssumed() then says so).
    // Returns nothing and sets `error` ("at byte N: reason") when the file is bad,
    // and "cancelled" once `cancel` is set.
    static std::optional<ImportedScan> open(const QByteArray& file, std::optional<uint64_t> clusterSize, QString& error,
                                            const std::atomic<bool>* cancel = nullptr);

    static constexpr uint64_t defaultClusterSize = 4096;

    const QByteArray& file() const { return m_file; }
    // The top folder's path, ending in "/".
    QByteArray topPath() const { return m_archive.topPath(); }
    uint64_t clusterSize() const { return m_clusterSize; }
    bool clusterAssumed() const { return m_clusterAssumed; }
    // What the window's tree shows for it: the file's name and the path it holds.
    QString nodeText() const;

    // The folder at `path`: absolute under the top, or relative to the top.
    std::optional<uint32_t> folderAt(const QByteArray& path) const;
    // `path` made absolute and clean, ending in "/".
    QByteArray absolutePath(const QByteArray& path) const;

    // The folder's entries with their sums; not listed (listError set) when the
    // export holds no such folder or says it could not be read.
    FolderListing list(const QByteArray& path) const;
    // The folder's sub-folders that the export holds, in its order.
    QVector<QByteArray> subfolders(const QByteArray& path) const;

    const ScanArchive& archive() const { return m_archive; }

private:
    std::optional<uint32_t> folderAtAbsolute(const QByteArray& path) const;

    QByteArray m_file;
    ScanArchive m_archive;
    uint64_t m_clusterSize = defaultClusterSize;
    bool m_clusterAssumed = false;
};
