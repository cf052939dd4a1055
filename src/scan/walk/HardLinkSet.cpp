#include "scan/walk/HardLinkSet.h"

bool HardLinkSet::firstSight(ino_t inode)
{
    // Inode numbers are handed out in runs: mix the bits before picking a shard.
    const auto mixed = static_cast<uint64_t>(inode) * 0x9E3779B97F4A7C15ULL;
    Shard& shard = m_shards[(mixed >> 60) % shardCount];
    const std::lock_guard<std::mutex> lock(shard.mutex);
    return shard.seen.insert(inode).second;
}

void HardLinkSet::clear()
{
    for (Shard& shard : m_shards)
        shard.seen.clear();
}
