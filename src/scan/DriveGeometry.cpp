#include "scan/DriveGeometry.h"

#include <sys/statvfs.h>

bool GetDriveGeometry(const QByteArray& root, long double& clusterSize, long double& totalBytes,
                      long double& freeBytes)
{
    struct statvfs vfs {};
    if (root.isEmpty() || ::statvfs(root.constData(), &vfs) != 0)
        return false;
    const unsigned long unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
    if (unit == 0)
        return false;
    clusterSize = static_cast<long double>(unit);
    totalBytes = static_cast<long double>(vfs.f_blocks) * static_cast<long double>(unit);
    freeBytes = static_cast<long double>(vfs.f_bfree) * static_cast<long double>(unit);
    return true;
}
