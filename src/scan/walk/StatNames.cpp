#include "scan/walk/StatNames.h"

#include "scan/walk/TwoThreads.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

// Below this many names a second thread costs more than it saves.
constexpr size_t leastSplit = 256;

void statRange(int folderFd, const char* const* names, size_t from, size_t to, struct stat* stats, int* errors)
{
    for (size_t i = from; i < to; ++i)
        errors[i] = ::fstatat(folderFd, names[i], &stats[i], AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) == 0 ? 0 : errno;
}

} // namespace

void StatNames(int folderFd, const char* const* names, size_t count, struct stat* stats, int* errors, bool split)
{
    const size_t half = count / 2;
    if (split && count >= leastSplit &&
        RunOnTwoThreads([&] { statRange(folderFd, names, half, count, stats, errors); },
                        [&] { statRange(folderFd, names, 0, half, stats, errors); }))
        return;
    // No thread to be had (or too few names): this one looks at them all.
    statRange(folderFd, names, 0, count, stats, errors);
}
