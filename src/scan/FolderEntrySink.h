#pragma once

#include "scan/FolderEntry.h"

#include <cstddef>

// Takes a folder's entries one by one as the listing finds them, so that what
// is made of them (a report's rows) need not wait for the whole listing nor be
// held beside it.
class FolderEntrySink {
public:
    virtual ~FolderEntrySink() = default;
    // `count` entries are known to come: called once, before the first. When
    // the listing is long and still being read, more may follow.
    virtual void expect(size_t count) = 0;
    // One finished entry, in listing order.
    virtual void take(FolderEntry&& entry) = 0;
};
