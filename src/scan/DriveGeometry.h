#pragma once

#include <QByteArray>

// The current drive: bytes per allocation unit, free and total bytes. A cluster
// size of 0 means that no drive is available.
struct DriveGeometry {
    long double clusterSize = 0;
    long double freeBytes = 0;
    long double totalBytes = 0;
};

// Queries the file system that holds `root`. On success writes all three outputs
// (free bytes are all free bytes of the volume, not only the caller's share) and
// returns true; on failure writes nothing and returns false.
bool GetDriveGeometry(const QByteArray& root, long double& clusterSize, long double& totalBytes,
                      long double& freeBytes);
