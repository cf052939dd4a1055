#pragma once

#include "analysis/FolderEntry.h"

#include <cstddef>

// Takes a folder's entries one by one as the listing finds them, so that what
// is made of them (a report's rows) need not wait for the whole listing nor be
// held beside it.
class FolderEntrySink {
public:
    virtual ~FolderEntrySink() = default;
    // At most `count` entries will come: called once, before the first.
    virtual void expect(size_t count) = 0;
    // One finished entry, in listing order.
    virtual void take(FolderEntry&& entry) = 0;
};
