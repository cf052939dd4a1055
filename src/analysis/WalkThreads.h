#pragma once

#include <sys/types.h>

// How many threads walk a folder on `device`: one per core this process may run
// on, at most maxWalkThreads; one on a rotating disk, where walks in parallel
// would make the heads seek between them.
int DefaultWalkThreads(dev_t device);

// Cores this process may run on (its CPU affinity).
int UsableCores();

// True when `device` lives on a rotating disk, as the kernel reports it. Virtual
// disks of a virtual machine (virtio, Xen) report "rotating" whatever stores them
// and count as not rotating; so do devices the kernel knows nothing about
// (network and memory file systems). For device-mapper and RAID devices the disks
// beneath them decide.
bool IsRotatingDisk(dev_t device);

constexpr int maxWalkThreads = 16;
