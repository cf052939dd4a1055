#pragma once

#include <cstdint>
#include <limits>

// a + b, or the largest value where that does not fit: a sum of sizes that
// cannot be told any more reads as the largest size, never as a small one.
constexpr uint64_t SaturatingAdd(uint64_t a, uint64_t b)
{
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b;
}

// Bytes of a file once rounded up to whole clusters: one cluster more than the
// whole clusters in the size, so an empty file takes one cluster and a size of
// exactly n clusters takes n + 1. With no cluster size (0) a file takes its size.
// Saturates at the largest value.
constexpr uint64_t AllocatedBytes(uint64_t size, uint64_t clusterSize)
{
    if (clusterSize == 0)
        return size;
    const uint64_t clusters = size / clusterSize + 1;
    return clusters > std::numeric_limits<uint64_t>::max() / clusterSize ? std::numeric_limits<uint64_t>::max()
                                                                          : clusters * clusterSize;
}

// The two sums of a walk, in bytes; both saturate at the largest value.
struct FolderSums {
    uint64_t actual = 0;
    uint64_t allocated = 0;

    bool operator==(const FolderSums&) const = default;
    FolderSums& operator+=(const FolderSums& other)
    {
        actual = SaturatingAdd(actual, other.actual);
        allocated = SaturatingAdd(allocated, other.allocated);
        return *this;
    }
};
