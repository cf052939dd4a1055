#pragma once

#include <sys/types.h>

// How many threads walk a folder on `device`: one per core this process may run
// on, at most maxWalkThreads; one on a rotating disk, where walks in parallel
// would make the heads seek between them.
int DefaultWalkThreads(dev_t device);

// The most threads a walk of `device` may grow to while they wait on the
// storage (see TunedWalkThreads): one on a rotating disk.
int MostWalkThreads(dev_t device);

// Cores this process may run on (its CPU affinity).
int UsableCores();

// True when `device` lives on a rotating disk, as the kernel reports it. Virtual
// disks of a virtual machine (virtio, Xen) report "rotating" whatever stores them
// and count as not rotating; so do devices the kernel knows nothing about
// (network and memory file systems). For device-mapper and RAID devices the disks
// beneath them decide.
bool IsRotatingDisk(dev_t device);

constexpr int maxWalkThreads = 16;

// Threads a walk may grow to while its threads wait on the storage.
constexpr int maxTunedWalkThreads = 32;

// What the active walking threads did over one stretch of wall time, each
// figure summed over those threads, in seconds.
struct WalkSample {
    int threads = 0;    // active walking threads
    double wall = 0;    // length of the stretch
    double running = 0; // on a core
    double ready = 0;   // runnable, waiting for a core (other programs, or too many threads)
    double idle = 0;    // waiting in the walk's queue for a sub-folder to walk
};

// The number of walking threads for the next stretch, given what `sample.threads`
// threads did in the last one. The time a thread neither runs, waits for a core
// nor waits for work, it is blocked in the kernel: on the disk, mostly. While
// threads spend most of their time so, more of them keep more requests in
// flight, so the count doubles, up to `most`, and quadruples while they are
// blocked three quarters of the time or more (a cold cache: a few threads are
// far from what the disk rewards); once they mostly run, it halves back
// towards `least`. While threads wait for work the count stays: it is not
// what holds the walk then.
int TunedWalkThreads(const WalkSample& sample, int least, int most);
