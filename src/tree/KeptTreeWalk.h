#pragma once

// Included by KeptTree.h: the depth-first passes over a kept tree.

#include <string>
#include <unordered_set>
#include <utility>

namespace kept_detail {

struct LinkKey {
    uint64_t device;
    uint64_t inode;
    bool operator==(const LinkKey&) const = default;
};

struct LinkKeyHash {
    size_t operator()(const LinkKey& key) const noexcept
    {
        return std::hash<uint64_t>()(key.inode * 0x9E3779B97F4A7C15ull ^ key.device);
    }
};

} // namespace kept_detail

// Depth-first over `top`'s subtree, by the counting rule of ForEachCountedFile:
//   bool enter(index, entry, depth)  a folder below `top` (depth 1 and on);
//                                    false: its subtree is skipped (leave is not told)
//   void file(index, entry, counted) every file; counted is false for what adds nothing
//   void leave(index, entry)         the end of a folder entered (`top` too, last)
// Excluded folders are told to file() as not counted, never entered.
template <typename Enter, typename File, typename Leave>
void WalkKeptTree(const KeptTree& tree, uint32_t top, Enter&& enter, File&& file, Leave&& leave)
{
    using kept_detail::LinkKey;
    std::unordered_set<LinkKey, kept_detail::LinkKeyHash> seen;
    struct Open {
        uint32_t folder;
        uint32_t next; // the child to visit next
    };
    std::vector<Open> open{{top, tree.entry(top).firstChild}};
    while (!open.empty()) {
        Open& current = open.back();
        if (current.next == KeptEntry::none) {
            leave(current.folder, tree.entry(current.folder));
            open.pop_back();
            continue;
        }
        const uint32_t index = current.next;
        const KeptEntry& e = tree.entry(index);
        current.next = e.nextSibling;
        if (e.is(KeptEntry::folder)) {
            if (e.is(KeptEntry::excluded)) {
                file(index, e, false);
                continue;
            }
            const int depth = static_cast<int>(open.size());
            if (depth == 1)
                seen.clear(); // a file with several names counts once per sub-folder of the top
            if (enter(index, e, depth))
                open.push_back({index, e.firstChild});
            continue;
        }
        bool counted = !e.is(KeptEntry::excluded);
        if (counted && e.is(KeptEntry::hardLink) && open.size() > 1) {
            if (const KeptLink* link = tree.link(index))
                counted = seen.insert(LinkKey{link->device, link->inode}).second;
        }
        file(index, e, counted);
    }
}

template <typename Visit>
void ForEachCountedFile(const KeptTree& tree, uint32_t folder, Visit&& visit)
{
    std::string path;
    std::vector<size_t> lengths; // the path's length before each open folder's name
    WalkKeptTree(
        tree, folder,
        [&](uint32_t index, const KeptEntry&, int) {
            lengths.push_back(path.size());
            path += tree.name(index);
            path += '/';
            return true;
        },
        [&](uint32_t index, const KeptEntry& e, bool counted) {
            if (counted)
                visit(index, e, path);
        },
        [&](uint32_t index, const KeptEntry&) {
            if (index != folder && !lengths.empty()) {
                path.resize(lengths.back());
                lengths.pop_back();
            }
        });
}
