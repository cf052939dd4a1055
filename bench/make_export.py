#!/usr/bin/env python3
"""Writes a reproducible scan export of ENTRIES entries without a disk tree,
for the benchmarks of reading and comparing exports.

    make_export.py FILE ENTRIES [SEED [changed]]

About three entries in ten are folders, forming a random recursive tree (each
folder's parent is an earlier folder picked at random, as bench/make_tree.cpp
makes them); files go into random folders, their sizes spread over the powers
of two up to 16 MiB. With "changed" the same tree is written as it might be a
week later: one file in twenty has another size, one in fifty is gone, as
many new ones have come, and one top-level folder has another name. The top
folder is /srv/bench-export. The export says no cluster size (it is not
trovalix-report's own): readers assume one or are given --cluster-size.
"""
import sys


class Random:
    def __init__(self, seed):
        self.state = seed or 1

    def next(self):
        s = self.state
        s ^= s >> 12
        s ^= (s << 25) & 0xFFFFFFFFFFFFFFFF
        s ^= s >> 27
        self.state = s
        return (s * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF

    def below(self, n):
        return self.next() % n


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    path, entries = sys.argv[1], int(sys.argv[2])
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    changed = len(sys.argv) > 4 and sys.argv[4] == "changed"
    rnd = Random(seed)
    folders = max(1, entries * 3 // 10)
    files = entries - folders
    parent = [0] * folders
    for i in range(1, folders):
        parent[i] = rnd.below(i)
    subfolders = [[] for _ in range(folders)]
    for i in range(1, folders):
        subfolders[parent[i]].append(i)
    folder_files = [[] for _ in range(folders)]
    for i in range(files):
        folder_files[rnd.below(folders)].append((i, 1 << rnd.below(25) if rnd.below(26) else 0))

    change = Random(seed * 7919 + 1)
    renamed = subfolders[0][0] if changed and subfolders[0] else -1
    extra = 0
    out = []
    out.append('[1,2,{"progname":"make_export","progver":"1","timestamp":1700000000},')
    # Depth first, iteratively: a folder's files, then its sub-folders.
    stack = [(0, False)]
    while stack:
        folder, closing = stack.pop()
        if closing:
            out.append("]")
            continue
        if folder == 0:
            out.append('[{"name":"/srv/bench-export","dev":1}')
        else:
            name = "d%d" % folder + ("-renamed" if folder == renamed else "")
            out.append(',[{"name":"%s"}' % name)
        for index, size in folder_files[folder]:
            if changed:
                roll = change.below(100)
                if roll < 2:
                    continue  # removed
                if roll < 7:
                    size = size * 2 + 4096
                if roll >= 98:
                    extra += 1
                    out.append(',{"name":"new%d","asize":%d}' % (extra, size + 1))
            out.append(',{"name":"f%d","asize":%d}' % (index, size))
        stack.append((folder, True))
        for sub in reversed(subfolders[folder]):
            stack.append((sub, False))
    out.append("]")
    with open(path, "w") as f:
        f.write("".join(out))


main()
