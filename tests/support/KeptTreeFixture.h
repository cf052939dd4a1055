#pragma once

#include "tree/KeptTreeBuilder.h"

#include <QByteArray>
#include <QList>

#include <sys/stat.h>

// A kept tree made without a disk, for the passes over it. Each line is
// "path size [mode]", a folder's path ending in "/" (and no size); parents
// come before what they hold. Octal mode, regular file 0644 by default.
inline KeptTree KeptTreeOf(const QList<QByteArray>& lines, uint64_t clusterSize = 4096)
{
    KeptTreeStore store(clusterSize);
    KeptTreeFiller filler(store);
    KeptEntry top;
    top.flags = KeptEntry::folder | KeptEntry::hasMode;
    top.mode = S_IFDIR | 0755;
    filler.open(filler.append("/top", 4, top, 0, 0));
    QList<QByteArray> open; // folder paths, innermost last
    for (const QByteArray& line : lines) {
        const QList<QByteArray> parts = line.split(' ');
        const QByteArray& path = parts[0];
        const bool folder = path.endsWith('/');
        const QByteArray clean = folder ? path.chopped(1) : path;
        while (!open.isEmpty() && !clean.startsWith(open.back() + '/')) {
            filler.close();
            open.pop_back();
        }
        const QByteArray name = clean.mid(clean.lastIndexOf('/') + 1);
        KeptEntry e;
        e.flags = KeptEntry::hasMode | KeptEntry::hasModified | (folder ? KeptEntry::folder : 0);
        e.mode = folder ? S_IFDIR | 0755 : S_IFREG | (parts.size() > 2 ? parts[2].toUInt(nullptr, 8) : 0644);
        e.actual = folder ? 0 : parts.value(1).toULongLong();
        e.modified = 1700000000;
        const uint32_t index = filler.append(name.constData(), size_t(name.size()), e, 0, 0);
        if (folder) {
            filler.open(index);
            open << clean;
        }
    }
    filler.finish();
    return store.take();
}
