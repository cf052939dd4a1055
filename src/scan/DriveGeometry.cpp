/*
 * Reads the sizes of the file system that holds a path with statvfs and turns its block counts
 * into bytes; the three-output form fills a local result and copies it out only on success.
 */
#include "scan/DriveGeometry.h"

#include <sys/statvfs.h>

bool QueryDriveGeometry(const QByteArray& root, DriveGeometry& geometry)
{
    struct statvfs vfs {};
    if (root.isEmpty() || ::statvfs(root.constData(), &vfs) != 0)
        return false;
    // statvfs counts blocks in f_frsize units, with f_bsize as the fallback when that is 0; for
    // example, 1000 blocks of 4096 give 4096000 bytes.
    const unsigned long unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
    if (unit == 0)
        return false;
    // Nothing is written before both checks pass, so a failed query leaves `geometry` as it was.
    geometry.clusterSize = static_cast<long double>(unit);
    geometry.totalBytes = static_cast<long double>(vfs.f_blocks) * static_cast<long double>(unit);
    geometry.freeBytes = static_cast<long double>(vfs.f_bfree) * static_cast<long double>(unit);
    geometry.availableBytes = static_cast<long double>(vfs.f_bavail) * static_cast<long double>(unit);
    return true;
}

bool GetDriveGeometry(const QByteArray& root, long double& clusterSize, long double& totalBytes,
                      long double& freeBytes)
{
    DriveGeometry g;
    if (!QueryDriveGeometry(root, g))
        return false;
    clusterSize = g.clusterSize;
    totalBytes = g.totalBytes;
    freeBytes = g.freeBytes;
    return true;
}
