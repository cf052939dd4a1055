#include "scan/walk/WalkThreads.h"

#include <sched.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>

namespace {

bool readFlag(const std::string& file, bool& value)
{
    FILE* f = std::fopen(file.c_str(), "re");
    if (!f)
        return false;
    int c = std::fgetc(f);
    std::fclose(f);
    if (c != '0' && c != '1')
        return false;
    value = c == '1';
    return true;
}

std::string linkName(const std::string& link)
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0)
        return {};
    const std::string text(target, static_cast<size_t>(n));
    return text.substr(text.rfind('/') + 1);
}

// The sysfs folder of the disk that `device` (a sysfs path of a disk or a
// partition) belongs to; empty when there is none.
std::string diskFolder(const std::string& device)
{
    char resolved[PATH_MAX];
    if (!::realpath(device.c_str(), resolved))
        return {};
    std::string disk = resolved;
    if (::access((disk + "/queue").c_str(), F_OK) != 0)
        disk = disk.substr(0, disk.rfind('/')); // a partition: its disk is the folder above
    return disk;
}

bool diskRotates(const std::string& disk, int depth)
{
    bool rotational = false;
    if (disk.empty() || !readFlag(disk + "/queue/rotational", rotational) || !rotational)
        return false;
    // Device-mapper, RAID: rotating when a disk beneath rotates.
    if (DIR* slaves = ::opendir((disk + "/slaves").c_str())) {
        bool any = false, rotates = false;
        while (const dirent* entry = ::readdir(slaves)) {
            if (entry->d_name[0] == '.')
                continue;
            any = true;
            if (depth < 8 && diskRotates(diskFolder(disk + "/slaves/" + entry->d_name), depth + 1))
                rotates = true;
        }
        ::closedir(slaves);
        if (any)
            return rotates;
    }
    const std::string driver = linkName(disk + "/device/driver");
    return driver != "virtio_blk" && driver != "vbd";
}

} // namespace

int UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

bool IsRotatingDisk(dev_t device)
{
    if (::major(device) == 0)
        return false; // no block device: tmpfs, overlay, network file systems
    char path[64];
    std::snprintf(path, sizeof path, "/sys/dev/block/%u:%u", ::major(device), ::minor(device));
    const std::string disk = diskFolder(path);
    return !disk.empty() && diskRotates(disk, 0);
}

int DefaultWalkThreads(dev_t device)
{
    if (IsRotatingDisk(device))
        return 1;
    return std::clamp(UsableCores(), 1, maxWalkThreads);
}

int MostWalkThreads(dev_t device)
{
    return IsRotatingDisk(device) ? 1 : maxTunedWalkThreads;
}

int TunedWalkThreads(const WalkSample& sample, int least, int most)
{
    const int current = sample.threads;
    const double total = current * sample.wall;
    if (current < 1 || !(sample.wall > 0))
        return std::clamp(current, least, most);
    const double walking = total - std::clamp(sample.idle, 0.0, total);
    // Time spent waiting for a core says nothing of the storage: on a busy
    // machine it is most of the time, cold cache or warm.
    const double blocked = std::max(0.0, walking - sample.running - sample.ready);
    const double inKernelOrRunning = blocked + std::max(0.0, sample.running);
    int wanted = current;
    if (walking < 0.75 * total || !(inKernelOrRunning > 0))
        wanted = current; // short of work: the count is not what holds the walk
    else if (blocked >= 0.75 * inKernelOrRunning)
        wanted = current * 4; // hardly running: two doublings at once
    else if (blocked > 0.5 * inKernelOrRunning)
        wanted = current * 2; // waiting on the storage more than running
    else if (blocked < 0.2 * inKernelOrRunning)
        wanted = current / 2; // running: more threads would only take turns on the cores
    return std::clamp(wanted, least, most);
}
