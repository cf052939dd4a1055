#pragma once

#include <sys/types.h>

#include <array>
#include <mutex>
#include <unordered_set>

// The inodes of files with several names met during one walk, shared by the
// walking threads. Only files with more than one link go in, so it stays small
// on ordinary trees. Split into shards so that threads seldom wait for each other.
class HardLinkSet {
public:
    // True the first time `inode` is offered since the last clear().
    bool firstSight(ino_t inode);
    // Forgets everything; call only while no thread is walking.
    void clear();

private:
    static constexpr size_t shardCount = 16;
    struct alignas(64) Shard {
        std::mutex mutex;
        std::unordered_set<ino_t> seen;
    };
    std::array<Shard, shardCount> m_shards;
};
