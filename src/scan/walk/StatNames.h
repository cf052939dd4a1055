#pragma once

#include <cstddef>

struct stat;

// Looks at names[0..count) in the folder `folderFd` without following links:
// stats[i] gets what fstatat gives, errors[i] 0 or the errno of its failure.
// With `split`, a second thread looks at half of them: the calls spend their
// time in the kernel, which runs them side by side on two cores. Without a
// thread to be had, the calling thread looks at all of them.
void StatNames(int folderFd, const char* const* names, size_t count, struct stat* stats, int* errors, bool split);
