#include "tree/LargestFilesWalk.h"

#include "scan/index/FolderSums.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace {

// a before b in the answer: larger first, then by path.
bool ranksBefore(const WalkedLargeFile& a, const WalkedLargeFile& b)
{
    if (a.allocated != b.allocated)
        return a.allocated > b.allocated;
    return a.path < b.path;
}

} // namespace

void LargestFilesTracker::enteredWalkedFolder()
{
    m_owner.m_walkedTop = true;
}

void LargestFilesTracker::file(const char* name, const struct stat& st)
{
    const size_t count = m_owner.m_count;
    if (count == 0)
        return;
    const uint64_t actual = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    const uint64_t allocated = AllocatedBytes(actual, m_owner.m_clusterSize);
    // A file directly in the walked folder counts by each of its names.
    const std::string& folder = folderPath();
    const bool hardLinked = st.st_nlink > 1 && !folder.empty();
    const bool full = m_heap.size() == count;
    // Most files are smaller than the smallest kept: no path is made for them.
    if (full && allocated < m_heap.front().allocated)
        return;
    const size_t nameLength = std::strlen(name);
    QByteArray path;
    path.reserve(qsizetype(folder.size() + nameLength));
    path.append(folder.data(), qsizetype(folder.size())).append(name, qsizetype(nameLength));
    WalkedLargeFile found{std::move(path), actual, allocated, st.st_mtime, static_cast<uint16_t>(st.st_mode),
                          hardLinked, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    if (hardLinked) {
        if (m_owner.m_tooManyHardLinked.load(std::memory_order_relaxed))
            return;
        if (m_hardLinked.size() >= m_owner.m_hardLinkedLimit) {
            // Drop those the heap has left behind since; if that frees nothing, give up.
            if (full)
                std::erase_if(m_hardLinked, [&](const WalkedLargeFile& f) { return f.allocated < m_heap.front().allocated; });
            if (m_hardLinked.size() >= m_owner.m_hardLinkedLimit) {
                m_owner.m_tooManyHardLinked = true;
                m_hardLinked.clear();
                m_hardLinked.shrink_to_fit();
                return;
            }
        }
        m_hardLinked.push_back(std::move(found));
        return;
    }
    if (full) {
        if (allocated == m_heap.front().allocated && !ranksBefore(found, m_heap.front()))
            return;
        std::pop_heap(m_heap.begin(), m_heap.end(), ranksBefore);
        m_heap.back() = std::move(found);
    } else {
        m_heap.push_back(std::move(found));
    }
    std::push_heap(m_heap.begin(), m_heap.end(), ranksBefore);
}

LargestFilesWalk::LargestFilesWalk(size_t count, uint64_t clusterSize)
    : ThreadVisitors(m_first), m_count(count), m_clusterSize(clusterSize),
      m_hardLinkedLimit(std::max<size_t>(4096, 4 * count)), m_first(*this)
{
    m_first.m_heap.reserve(std::min<size_t>(count, 1 << 16));
}

LargestFilesWalk::~LargestFilesWalk() = default;

std::unique_ptr<WalkVisitor> LargestFilesWalk::newThreadVisitor()
{
    return std::make_unique<LargestFilesTracker>(*this);
}

std::optional<std::vector<WalkedLargeFile>> LargestFilesWalk::files()
{
    if (m_tooManyHardLinked)
        return std::nullopt;
    std::vector<WalkedLargeFile> all;
    const auto take = [&](LargestFilesTracker& tracker) {
        for (auto* kept : {&tracker.m_heap, &tracker.m_hardLinked}) {
            std::move(kept->begin(), kept->end(), std::back_inserter(all));
            kept->clear();
        }
    };
    take(m_first);
    forEachThreadVisitor([&](WalkVisitor& visitor) { take(static_cast<LargestFilesTracker&>(visitor)); });
    std::sort(all.begin(), all.end(), ranksBefore);
    // Two names of one file in one sub-folder of the walked folder, as large
    // as the last of the answer: only the one the walk met first counts, and
    // which one that is, is not known here. Smaller ones change nothing.
    const uint64_t last = all.size() >= m_count && m_count > 0 ? all[m_count - 1].allocated : 0;
    std::map<std::tuple<QByteArray, uint64_t, uint64_t>, int> names;
    for (const WalkedLargeFile& f : all) {
        if (f.allocated < last)
            break;
        if (!f.hardLinked)
            continue;
        const QByteArray top = f.path.left(f.path.indexOf('/'));
        if (++names[{top, f.device, f.inode}] > 1)
            return std::nullopt;
    }
    if (all.size() > m_count)
        all.resize(m_count);
    return all;
}
