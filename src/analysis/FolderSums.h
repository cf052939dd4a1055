#pragma once

#include <cstdint>

// Bytes of a file once rounded up to whole clusters: one cluster more than the
// whole clusters in the size, so an empty file takes one cluster and a size of
// exactly n clusters takes n + 1. With no cluster size (0) a file takes its size.
constexpr uint64_t AllocatedBytes(uint64_t size, uint64_t clusterSize)
{
    return clusterSize == 0 ? size : (size / clusterSize + 1) * clusterSize;
}

// The two sums of a walk, in bytes.
struct FolderSums {
    uint64_t actual = 0;
    uint64_t allocated = 0;

    bool operator==(const FolderSums&) const = default;
    FolderSums& operator+=(const FolderSums& other)
    {
        actual += other.actual;
        allocated += other.allocated;
        return *this;
    }
};
