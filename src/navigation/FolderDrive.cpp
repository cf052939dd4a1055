#include "navigation/FolderDrive.h"

#include <sys/stat.h>

namespace {

// The folder above `path` ("/a/b/" gives "/a/"); empty for "/".
QByteArray parentFolder(const QByteArray& path)
{
    if (path.size() <= 1)
        return {};
    const qsizetype slash = path.lastIndexOf('/', path.size() - 2);
    return slash < 0 ? QByteArray() : path.left(slash + 1);
}

} // namespace

FolderDrive DriveOfFolder(const QByteArray& path, const QVector<DriveEntry>& drives, const DeviceOfPath& deviceOf)
{
    const std::optional<quint64> device = deviceOf(path);
    const DriveEntry* deepest = nullptr;
    for (const DriveEntry& drive : drives) {
        if (drive.root.isEmpty() || !path.startsWith(drive.root))
            continue;
        if (deepest && deepest->root.size() >= drive.root.size())
            continue;
        if (device && deviceOf(drive.root) != device)
            continue; // another file system is mounted in between
        deepest = &drive;
    }
    if (deepest)
        return {deepest->root, deepest->type};
    if (!device)
        return {};
    // No listed drive holds it: its file system's top folder stands for one.
    QByteArray top = path;
    for (QByteArray up = parentFolder(top); !up.isEmpty() && deviceOf(up) == device; up = parentFolder(up))
        top = up;
    return {top, UnknownDrive};
}

FolderDrive DriveOfFolder(const QByteArray& path, const QVector<DriveEntry>& drives)
{
    return DriveOfFolder(path, drives, [](const QByteArray& p) -> std::optional<quint64> {
        struct stat st {};
        if (::stat(p.constData(), &st) != 0)
            return std::nullopt;
        return static_cast<quint64>(st.st_dev);
    });
}
