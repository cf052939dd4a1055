#include "tree/LargestFiles.h"

#include <algorithm>
#include <string>

namespace {

// a before b in the answer: larger first, then by path.
bool ranksBefore(const LargeFile& a, const LargeFile& b)
{
    if (a.allocated != b.allocated)
        return a.allocated > b.allocated;
    return a.path < b.path;
}

} // namespace

std::vector<LargeFile> LargestFiles(const KeptTree& tree, uint32_t folder, size_t count)
{
    std::vector<LargeFile> heap; // the best so far; its front ranks last of them
    if (count == 0)
        return heap;
    heap.reserve(std::min<size_t>(count, 1 << 16));
    ForEachCountedFile(tree, folder, [&](uint32_t index, const KeptEntry& e, const std::string& path) {
        const uint64_t allocated = tree.allocated(e);
        if (heap.size() == count) {
            // Most files are smaller than the last kept one: no path is made for them.
            const LargeFile& last = heap.front();
            if (allocated < last.allocated)
                return;
            const std::string_view name = tree.name(index);
            QByteArray full;
            full.reserve(qsizetype(path.size() + name.size()));
            full.append(path.data(), qsizetype(path.size())).append(name.data(), qsizetype(name.size()));
            if (allocated == last.allocated && !(full < last.path))
                return;
            std::pop_heap(heap.begin(), heap.end(), ranksBefore);
            heap.back() = LargeFile{index, std::move(full), allocated};
            std::push_heap(heap.begin(), heap.end(), ranksBefore);
            return;
        }
        const std::string_view name = tree.name(index);
        QByteArray full(path.data(), qsizetype(path.size()));
        full.append(name.data(), qsizetype(name.size()));
        heap.push_back(LargeFile{index, std::move(full), allocated});
        std::push_heap(heap.begin(), heap.end(), ranksBefore);
    });
    std::sort_heap(heap.begin(), heap.end(), ranksBefore);
    return heap;
}
