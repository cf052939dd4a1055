#pragma once

#include "trash/TrashPlan.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <vector>

// One entry that went to the trash: enough to put it back.
struct TrashedEntry {
    TrashCandidate entry;  // where it was, and what it was
    QByteArray inTrash;    // its path in the trash's files folder
    QByteArray infoFile;   // the trash's record of it (".trashinfo")
};

// The entries of one move, the last Undo puts back.
struct TrashBatch {
    std::vector<TrashedEntry> entries;
    bool empty() const { return entries.empty(); }
};

// What a move, a deletion or an undo did, entry by entry.
struct TrashOutcome {
    std::vector<TrashCandidate> done;   // moved, deleted or put back
    std::vector<TrashProblem> failures; // left as they were (or, deleting, in part)
    TrashBatch batch;                   // a move: what Undo puts back
    TrashBatch left;                    // an undo: what stays in the trash

    // "N entries were not moved: a, b, ..." for the failures, empty without any.
    QString failureText(const QString& heading) const;
};

// Moves each entry of an accepted plan to the desktop trash of its file system
// (QFile::moveToTrash, which renames and never copies), each checked once more
// just before it goes: an entry that changed since the plan stays. A refused
// plan moves nothing. Stops before the next entry once `cancel` is set.
TrashOutcome MoveToTrash(const TrashPlan& plan, const QByteArray& home, const std::atomic<bool>* cancel = nullptr);

// Puts the entries of `batch` back where they were, each only while its
// original name is free and the trash still holds what was moved; removes
// each one's record from the trash.
TrashOutcome RestoreFromTrash(const TrashBatch& batch);

// Removes each entry of an accepted plan for good: a folder with everything
// in it, relative to descriptors of the folders (links are removed, never
// followed; nothing on another file system is entered). Each entry is checked
// once more just before it goes.
TrashOutcome DeleteForever(const TrashPlan& plan, const QByteArray& home, const std::atomic<bool>* cancel = nullptr);
