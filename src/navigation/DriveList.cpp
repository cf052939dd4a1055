/*
 * Builds the tree's drive list from mountinfo text. ParseMountInfo splits lines into mount
 * entries. ListDrives keeps the last mount on each point, drops pseudo file systems and kernel
 * folders, marks removable disks from sysfs flags, reads volume labels once, and sorts by root.
 * ListSystemDrives feeds it /proc/self/mountinfo and falls back to "/" alone. The remaining
 * functions map drive types to images and texts and build folder paths that end in "/".
 */
#include "navigation/DriveList.h"

#include "scan/ImageIndex.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <QCoreApplication>

namespace {

// mountinfo escapes blanks, tabs, new lines and backslashes as \ and three octal digits.
QByteArray unescapeOctal(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        // The bound leaves room for three characters after the backslash; "\040" becomes a space.
        // A backslash followed by anything else is copied as it is.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                out += static_cast<char>(digits.toInt(nullptr, 8));
                // Together with the loop's ++i, this skips the backslash and its three digits.
                i += 3;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// udev names label links with \xNN for every byte that is not plain.
QString unescapeLabel(const QByteArray& name)
{
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // "My\x20Disk" becomes "My Disk"; a "\x" without two hex digits stays literal.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            bool ok = false;
            const int value = name.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += name[i];
    }
    // The bytes are joined first and then read as UTF-8, so a multibyte character that was escaped
    // byte by byte comes out whole.
    return QString::fromUtf8(out);
}

QByteArray baseName(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

// The device's own name (sda1, dm-0) behind a source such as /dev/mapper/vg-root.
QByteArray deviceName(const QByteArray& source)
{
    char resolved[PATH_MAX];
    // realpath follows links, so a mapper name resolves to the dm-N node behind it; when resolving
    // fails, the source's own base name is used.
    if (::realpath(source.constData(), resolved))
        return baseName(QByteArray(resolved));
    return baseName(source);
}

// Volume labels by the name of the device they belong to.
QHash<QByteArray, QString> readLabels(const QByteArray& folder)
{
    QHash<QByteArray, QString> labels;
    const QDir dir(QFile::decodeName(folder));
    const QStringList names = dir.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : names) {
        const QByteArray link = folder + '/' + QFile::encodeName(name);
        char target[PATH_MAX];
        // One byte is kept spare; the target is copied by its length, so no terminator is needed.
        // Entries that are not links are skipped.
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n <= 0)
            continue;
        // The key is the target's base name, such as "sda1" from "../../sda1", which matches
        // deviceName(). A later link to the same device replaces the earlier one.
        labels.insert(baseName(QByteArray(target, n)), unescapeLabel(QFile::encodeName(name)));
    }
    return labels;
}

bool readFlag(const QByteArray& file)
{
    QFile f(QFile::decodeName(file));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // At most 8 bytes are read and trimmed, so "1\n" counts; a missing or unreadable file reads as
    // false.
    return f.read(8).trimmed() == "1";
}

bool fileExists(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0;
}

bool isFolder(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Kernel interfaces, not places for files; containers also mask paths in them with tmpfs.
bool insideKernelFolders(const QByteArray& mountPoint)
{
    for (const char* top : {"/proc", "/sys", "/dev"}) {
        const QByteArray t(top);
        // The '/' keeps a path like "/devices" from matching "/dev".
        if (mountPoint == t || mountPoint.startsWith(t + '/'))
            return true;
    }
    return false;
}

} // namespace

QVector<MountEntry> ParseMountInfo(const QByteArray& text)
{
    QVector<MountEntry> entries;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // id parent major:minor root mountpoint options [optional...] - type source superoptions
        const qsizetype dash = fields.indexOf(QByteArray("-"), 6);
        if (dash < 0 || dash + 1 >= fields.size())
            continue;
        MountEntry entry;
        const QList<QByteArray> device = fields[2].split(':');
        if (device.size() == 2) {
            // A number that fails to parse gives 0; major 0 later skips the lookup by number.
            entry.major = device[0].toUInt();
            entry.minor = device[1].toUInt();
        }
        entry.mountPoint = unescapeOctal(fields[4]);
        entry.fsType = fields[dash + 1];
        entry.source = dash + 2 < fields.size() ? unescapeOctal(fields[dash + 2]) : QByteArray();
        // Only absolute mount points are kept.
        if (entry.mountPoint.startsWith('/'))
            entries.push_back(entry);
    }
    return entries;
}

DriveType FileSystemDriveType(const QByteArray& fsType)
{
    static const char* const pseudo[] = {
        "proc", "sysfs", "cgroup", "cgroup2", "devpts", "debugfs", "tracefs", "securityfs", "pstore",
        "bpf", "mqueue", "configfs", "fusectl", "binfmt_misc", "hugetlbfs", "autofs", "nsfs",
        "devtmpfs", "efivarfs", "rpc_pipefs", "nfsd", "selinuxfs", "smackfs", "apparmorfs", "rootfs",
        "cpuset", "usbfs", "xenfs", "ipathfs", "dax", "sockfs", "pipefs", "anon_inodefs", "bdev",
        "fuse.lxcfs", "fuse.gvfsd-fuse", "fuse.portal", "fuse.xdg-document-portal",
    };
    static const char* const remote[] = {
        "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "ceph", "9p", "davfs", "coda",
        "glusterfs", "lustre", "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.glusterfs",
        "fuse.curlftpfs", "fuse.gcsfuse", "fuse.davfs2",
    };
    // Pseudo types are checked first and give UnknownDrive, which ListDrives drops. Any type in no
    // list counts as FixedDrive.
    for (const char* name : pseudo)
        if (fsType == name)
            return UnknownDrive;
    for (const char* name : remote)
        if (fsType == name)
            return RemoteDrive;
    if (fsType == "iso9660" || fsType == "udf")
        return CdRomDrive;
    if (fsType == "tmpfs" || fsType == "ramfs")
        return RamDiskDrive;
    return FixedDrive;
}

bool IsRemovableDevice(const QByteArray& sysRoot, unsigned major, unsigned minor, const QByteArray& source)
{
    // A partition has no flag of its own: the whole disk above it carries it.
    auto flagOf = [&](const QByteArray& deviceFolder) {
        // For a partition such as 8:1 there is no removable file in its own folder, so its disk's
        // flag one level up is read.
        if (fileExists(deviceFolder + "/removable"))
            return readFlag(deviceFolder + "/removable");
        return readFlag(deviceFolder + "/../removable");
    };
    // Major 8 and minor 1 give sysRoot + "/dev/block/8:1".
    const QByteArray byNumber = sysRoot + "/dev/block/" + QByteArray::number(major) + ':' + QByteArray::number(minor);
    if (major != 0 && fileExists(byNumber))
        return flagOf(byNumber);
    // When the number is 0 or unknown to sysfs, the device's name under class/block is tried
    // instead.
    if (source.startsWith("/dev/")) {
        const QByteArray byName = sysRoot + "/class/block/" + deviceName(source);
        if (fileExists(byName))
            return flagOf(byName);
    }
    return false;
}

QString DriveNodeText(const QByteArray& mountPoint, DriveType type, const QString& label, const QByteArray& source)
{
    const QString mount = QFile::decodeName(mountPoint);
    switch (type) {
    case RemovableDrive:
        return mount;
    case RemoteDrive:
        // A mount point "/mnt/nas" with source "NAS:/Data" gives "/mnt/nas nas:/data".
        return mount + QLatin1Char(' ') + QFile::decodeName(source).toLower();
    default:
        // An empty label still gives brackets: "/ []".
        return mount + QStringLiteral(" [") + label.toLower() + QLatin1Char(']');
    }
}

QVector<DriveEntry> ListDrives(const DriveSources& sources)
{
    // A later mount on the same point hides the earlier one.
    QVector<MountEntry> mounts = ParseMountInfo(sources.mountInfo);
    QVector<MountEntry> visible;
    // Walking backwards finds the last mount of each point first. The reversed order does not
    // matter, because the list is sorted at the end.
    for (qsizetype i = mounts.size() - 1; i >= 0; --i) {
        const MountEntry& m = mounts[i];
        const bool hidden = std::any_of(visible.begin(), visible.end(),
                                        [&](const MountEntry& v) { return v.mountPoint == m.mountPoint; });
        if (!hidden)
            visible.push_back(m);
    }

    QHash<QByteArray, QString> labels;
    bool labelsRead = false;
    QVector<DriveEntry> drives;
    for (const MountEntry& m : visible) {
        DriveType type = FileSystemDriveType(m.fsType);
        // This also drops tmpfs mounts such as /dev/shm that lie under a kernel folder.
        if (type == UnknownDrive || insideKernelFolders(m.mountPoint))
            continue;
        // A network mount point is not looked at: a server that does not answer
        // would hold the whole program.
        if (type != RemoteDrive && !isFolder(m.mountPoint))
            continue;
        // Only fixed drives are checked, so tmpfs and optical mounts never become removable.
        if (type == FixedDrive && IsRemovableDevice(sources.sysRoot, m.major, m.minor, m.source))
            type = RemovableDrive;
        QString label;
        if (type != RemoteDrive && type != RemovableDrive && m.source.startsWith("/dev/")) {
            // Labels are read lazily, once, and only when some local /dev source needs one.
            if (!labelsRead) {
                labels = readLabels(sources.labelFolder);
                labelsRead = true;
            }
            // Both sides are keyed by device name, so "/dev/mapper/x" finds the label linked to
            // its dm node.
            label = labels.value(deviceName(m.source));
        }
        // The root always ends in "/", so it compares equal to tree paths such as ChartNodeText's
        // folder.
        drives.push_back({DriveRootPath(m.mountPoint), DriveNodeText(m.mountPoint, type, label, m.source), type});
    }
    // Byte order of the roots: "/" sorts before "/boot/".
    std::sort(drives.begin(), drives.end(), [](const DriveEntry& a, const DriveEntry& b) { return a.root < b.root; });
    return drives;
}

QVector<DriveEntry> ListSystemDrives()
{
    DriveSources sources;
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (file.open(QIODevice::ReadOnly))
        sources.mountInfo = file.readAll();
    QVector<DriveEntry> drives = ListDrives(sources);
    // Used when mountinfo cannot be read or yields no drive.
    if (drives.isEmpty())
        drives.push_back({QByteArray("/"), DriveNodeText("/", FixedDrive, QString(), QByteArray()), FixedDrive});
    return drives;
}

int DriveImageIndex(DriveType type)
{
    switch (type) {
    case RemovableDrive:
        return FloppyImage;
    case RemoteDrive:
        return NetworkImage;
    case CdRomDrive:
        return CdRomImage;
    default:
        // Fixed, RAM disk and unknown drives all share the hard disk image.
        return HardDiskImage;
    }
}

QString DriveTypeText(int type)
{
    switch (type) {
    case RemovableDrive:
        return QCoreApplication::translate("Drive", "Removable drive");
    case FixedDrive:
        return QCoreApplication::translate("Drive", "Fixed drive");
    case RemoteDrive:
        return QCoreApplication::translate("Drive", "Remote drive");
    case CdRomDrive:
        return QCoreApplication::translate("Drive", "CDROM drive");
    case RamDiskDrive:
        return QCoreApplication::translate("Drive", "RAM Disk");
    // Any value outside the enumerators, such as UnknownDrive, reads "Unknown".
    default:
        return QCoreApplication::translate("Drive", "Unknown");
    }
}

QByteArray ChildFolderPath(const QByteArray& parentPath, const QByteArray& name)
{
    // `parentPath` must already end in "/": "/home/" and "docs" give "/home/docs/".
    return parentPath + name + '/';
}

QByteArray DriveRootPath(const QByteArray& mountPoint)
{
    // "/" stays "/", and "/mnt/usb" becomes "/mnt/usb/".
    return mountPoint.endsWith('/') ? mountPoint : mountPoint + '/';
}
