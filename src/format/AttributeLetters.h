#pragma once

#include <sys/stat.h>

// The Attributes column of an entry: r (read-only), h (hidden), s (system:
// links and devices), d (folder), a (regular file). Writes them at `out` (room
// for four) and returns their end.
inline char* WriteAttributeLetters(char* out, unsigned mode, bool hidden)
{
    if (!S_ISLNK(mode) && !(mode & S_IWUSR))
        *out++ = 'r';
    if (hidden)
        *out++ = 'h';
    if (S_ISLNK(mode) || S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode))
        *out++ = 's';
    if (S_ISDIR(mode))
        *out++ = 'd';
    if (S_ISREG(mode))
        *out++ = 'a';
    return out;
}
