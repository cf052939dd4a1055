#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

class QCollator;

// The names (raw bytes) of the folders directly inside `path` (ending in "/"),
// in the order the tree shows them (SortFolderNames). Every folder counts, hidden
// ones too; "." and "..", files and symbolic links do not. `found`, when set,
// is told each folder's name as it is found. A folder that cannot be listed
// gives none.
QVector<QByteArray> ListSubfolders(const QByteArray& path, const QCollator& collator,
                                  const std::function<void(const QByteArray& name)>& found);

// Alphabetical order without regard to case: `collator` must be case-insensitive.
// Names that collate alike keep the order of their bytes, so the order is stable.
void SortFolderNames(QVector<QByteArray>& names, const QCollator& collator);

// A case-insensitive copy of a collator, for SortFolderNames.
QCollator CaseInsensitive(const QCollator& collator);
