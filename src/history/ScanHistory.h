#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <cstdint>
#include <functional>

class KeptTree;

// The scans kept of each scanned folder, to compare a folder with how it was:
//
//   <root>/<hash>-<tail>/folder                    the folder's path, its bytes
//   <root>/<hash>-<tail>/20261213T214344Z.json.gz  one scan export each
//
// <root> is "scans" in the user's data folder; <hash> is taken from the
// folder's path bytes and <tail> is its last name, made safe, for people who
// look. The "folder" file says whose scans a sub-folder holds: two folders
// whose names come out alike get sub-folders of their own ("~2", "~3", ...).
// The scans' names are their times (UTC), so that they sort by age; at most
// `keptPerFolder` stay, the oldest going once a new one is complete. Files of
// other names are left alone and never read; a scan that is no gzip file is
// passed over.
//
// Every file is written whole or not at all (WriteFileSafely): a full disk
// loses the new scan, never an older one. Keeping from several threads at once
// is safe: a keep holds a lock while it picks a name and prunes.
class ScanHistory {
public:
    // `root`: the folder the scans go in (made when first needed).
    explicit ScanHistory(QByteArray root);
    // "scans" in the user's data folder (QStandardPaths::AppDataLocation);
    // empty when there is none, and a history of an empty root keeps nothing.
    static QByteArray defaultRoot();
    const QByteArray& root() const { return m_root; }

    static constexpr int keptPerFolder = 10;

    struct Kept {
        int error = 0;   // 0, or the errno of the step that failed
        QByteArray file; // the new scan's file, when kept
    };
    // Keeps a scan of `folderPath` (absolute; a final "/" or not names the
    // same folder) made at `when`: `write` gets a descriptor of the new file
    // and returns 0 or an errno. Once it is complete, the oldest scans beyond
    // keptPerFolder go.
    Kept keep(const QByteArray& folderPath, const QDateTime& when, const std::function<int(int fd)>& write) const;
    // Keeps `folder` of the kept `tree` (the scan of `folderPath`) as its export.
    Kept keep(const QByteArray& folderPath, const QDateTime& when, const KeptTree& tree, uint32_t folder,
              const char* programVersion) const;

    // The kept scans of `folderPath`, oldest first (full file names).
    QList<QByteArray> scans(const QByteArray& folderPath) const;
    // The newest kept scan of `folderPath` older than `shown` (the file of the
    // scan on show, if it was kept; empty: none was): what the scan on show is
    // compared with. Empty when there is none.
    QByteArray previous(const QByteArray& folderPath, const QByteArray& shown = {}) const;

    // The name a scan made at `when` gets: "YYYYMMDDTHHMMSSZ.json.gz".
    static QByteArray scanName(const QDateTime& when);
    // Whether `name` is a scan's name.
    static bool isScanName(const QByteArray& name);
    // The first choice of sub-folder name for `folderPath` ("<hash>-<tail>").
    static QByteArray folderName(const QByteArray& folderPath);

private:
    // The sub-folder holding `folderPath`'s scans; empty when there is none.
    // With `make`, one is made (and named) when there is none yet; `error`
    // gets the errno of a failure.
    QByteArray folderOf(const QByteArray& folderPath, bool make, int* error) const;

    QByteArray m_root;
};
