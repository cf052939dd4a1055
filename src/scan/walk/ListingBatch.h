#pragma once

#include <dirent.h>
#include <sys/types.h>

// Calls visit(name) for each entry of one getdents64 batch (`length` bytes at
// `batch`), in the order of the listing; "." and ".." are left out.
template <typename Visit>
void ForEachListed(const char* batch, ssize_t length, Visit&& visit)
{
    for (ssize_t pos = 0; pos < length;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(batch + pos);
        pos += entry->d_reclen;
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        visit(name);
    }
}
