#pragma once

#include <QByteArray>

// The current drive: bytes per allocation unit, free and total bytes. A cluster
// size of 0 means that no drive is available.
struct DriveGeometry {
    long double clusterSize = 0;
    long double freeBytes = 0;      // all free bytes of the volume, root's reserve included
    long double totalBytes = 0;
    long double availableBytes = 0; // the free bytes an unprivileged user can write, as df shows them
};

// Queries the file system that holds `root`. On success writes all three outputs
// (free bytes are all free bytes of the volume, not only the caller's share) and
// returns true; on failure writes nothing and returns false.
bool GetDriveGeometry(const QByteArray& root, long double& clusterSize, long double& totalBytes,
                      long double& freeBytes);

// The same query, also filling the bytes available to unprivileged users. On
// failure `geometry` is left as it was.
bool QueryDriveGeometry(const QByteArray& root, DriveGeometry& geometry);
