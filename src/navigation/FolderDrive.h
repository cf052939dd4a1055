#pragma once

#include "navigation/DriveList.h"

#include <QByteArray>
#include <QVector>

#include <functional>
#include <optional>

// The drive a folder lies on, as the disk summary shows it.
struct FolderDrive {
    QByteArray root;              // ending in "/"; empty when nothing holds the folder
    DriveType type = UnknownDrive;
};

// The device number of the file system that holds a path; nothing when the
// path cannot be looked at.
using DeviceOfPath = std::function<std::optional<quint64>(const QByteArray& path)>;

// The drive that holds the folder `path` (absolute, ending in "/"): of
// `drives`, the one mounted deepest above it on the same file system. When none
// is, the topmost folder above it on its file system (its mount point), of an
// unknown type. When the folder itself cannot be looked at (it vanished), the
// drive mounted deepest above its path, whatever its file system.
FolderDrive DriveOfFolder(const QByteArray& path, const QVector<DriveEntry>& drives, const DeviceOfPath& deviceOf);

// The same, looking at the disk (stat).
FolderDrive DriveOfFolder(const QByteArray& path, const QVector<DriveEntry>& drives);
