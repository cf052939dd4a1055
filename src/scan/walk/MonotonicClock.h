#pragma once

#include <cstdint>
#include <ctime>

// Nanoseconds of the monotonic clock: for measuring how long the walk's
// threads wait, never for a time of day.
inline int64_t monotonicNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
