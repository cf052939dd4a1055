#pragma once

#include "scan/walk/ListedNames.h"

#include <sys/stat.h>

#include <cstddef>
#include <functional>

// Looks at the names of a wide folder (fstatat, links not followed) with two
// threads while the calling thread visits them in listing order. The names go
// through a window of runs: both threads take the next run nobody has taken
// and look at it, and the calling thread visits each run as soon as it has
// been looked at, taking a run to look at itself whenever the next one to visit
// is not ready. Both cores thus stay busy looking, and the visits overlap with
// the looking instead of following it. The window bounds the memory whatever
// the folder's size.
//
// visitRun(names, stats, errors, count) gets each run in order (errors[i] is 0
// or the errno of looking at names[i]); it returns false to stop, and
// `cancelled()` is asked before each run. Without a second thread to be had,
// the calling thread does it all. Returns false when stopped early.
//
// The listing need not be complete: whenever the names run out, the calling
// thread calls `listMore()` (when given), which adds the next batch of the
// listing to `names` and returns true, or returns false once there is no more.
// The second thread meanwhile looks at the runs already filled, so reading a
// long listing overlaps with looking at its first names.
bool LookAtNamesAhead(ListedNames& names, int folderFd, const std::function<bool()>& cancelled,
                      const std::function<bool(const ListedName* names, const struct stat* stats, const int* errors,
                                               size_t count)>& visitRun,
                      const std::function<bool()>& listMore = {});
