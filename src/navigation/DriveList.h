#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The kinds of drive, numbered as the drive summary and the images know them.
enum DriveType : int {
    UnknownDrive = 0,
    NoRootDirectory = 1,
    RemovableDrive = 2,
    FixedDrive = 3,
    RemoteDrive = 4,
    CdRomDrive = 5,
    RamDiskDrive = 6,
};

// One mounted file system as /proc/self/mountinfo describes it.
struct MountEntry {
    QByteArray mountPoint; // unescaped bytes
    QByteArray fsType;
    QByteArray source;     // unescaped bytes, such as /dev/sda1, server:/export or tmpfs
    unsigned major = 0;
    unsigned minor = 0;
};

// One node under "My Computer": a mounted file system that can hold a user's files.
struct DriveEntry {
    QByteArray root; // the mount point ending in "/"; the drive's folder path
    QString text;    // the node text: mount point, then label or source by type
    DriveType type = FixedDrive;
};

// Where the drive list is read from; tests point these at fixtures.
struct DriveSources {
    QByteArray mountInfo;                        // the text of /proc/self/mountinfo
    QByteArray sysRoot = "/sys";                 // the block devices' "removable" flags
    QByteArray labelFolder = "/dev/disk/by-label"; // links named after volume labels
};

// The lines of a mountinfo text, in their order; malformed lines are skipped.
QVector<MountEntry> ParseMountInfo(const QByteArray& text);

// The drive type of a mounted file system, or UnknownDrive for a kernel pseudo file
// system (proc, sysfs, cgroup, ...) that never holds a user's files.
DriveType FileSystemDriveType(const QByteArray& fsType);

// Whether the block device major:minor (or the device named by source) is removable.
bool IsRemovableDevice(const QByteArray& sysRoot, unsigned major, unsigned minor, const QByteArray& source);

// Node text of a drive: fixed, CD-ROM and RAM disk read "MOUNT [label]" (label in
// lower case, "[]" without one), removable "MOUNT", remote "MOUNT source" (lower case).
QString DriveNodeText(const QByteArray& mountPoint, DriveType type, const QString& label, const QByteArray& source);

// The mounted file systems that can hold a user's files, ordered by mount point.
// Leaves out pseudo file systems, everything mounted inside /proc, /sys and /dev,
// mounts of single files, and mounts hidden under a later mount on the same point.
QVector<DriveEntry> ListDrives(const DriveSources& sources);

// ListDrives on this machine. Falls back to "/" alone when nothing can be read.
QVector<DriveEntry> ListSystemDrives();

// The image of a drive node (hard disk, floppy, CD-ROM, network drive).
int DriveImageIndex(DriveType type);

// "Fixed drive", "Remote drive", ... as the disk summary shows the type.
QString DriveTypeText(int type);

// The path of a folder node: its parent's path, its name and "/".
QByteArray ChildFolderPath(const QByteArray& parentPath, const QByteArray& name);

// The drive root path of a mount point: the mount point ending in "/".
QByteArray DriveRootPath(const QByteArray& mountPoint);
