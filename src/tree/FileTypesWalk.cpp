/*
 * Sums a walk's files by category without keeping a tree. Each walking thread has its own
 * FileTypesTracker: m_first is built in, and newThreadVisitor creates the rest. Each tracker adds
 * ordinary files to its own sums and sets aside the names of multiply-linked files found in
 * sub-folders. After the walk, totals() merges every tracker's sums and counts each set-aside file
 * once per sub-folder.
 */
#include "tree/FileTypesWalk.h"

#include "scan/index/FolderSums.h"

#include <algorithm>
#include <tuple>

namespace {

void addTo(TypeSums& sums, uint64_t files, uint64_t actual, uint64_t allocated)
{
    sums.files = SaturatingAdd(sums.files, files);
    sums.actual = SaturatingAdd(sums.actual, actual);
    sums.allocated = SaturatingAdd(sums.allocated, allocated);
}

} // namespace

void FileTypesTracker::enteredWalkedFolder()
{
    m_owner.m_walkedTop = true;
}

void FileTypesTracker::file(const char* name, const struct stat& st)
{
    // A negative st_size counts as 0.
    const uint64_t actual = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    const uint64_t allocated = AllocatedBytes(actual, m_owner.m_clusterSize);
    const FileCategory category =
        m_sorter.categorize(FileTypeSorter::suffixOf(name, m_buffer), static_cast<uint16_t>(st.st_mode));
    // A file directly in the walked folder counts by each of its names.
    const std::string_view top = topFolder();
    // fetch_add returns the count before this name. Past the limit, the name is neither kept nor
    // summed, and totals() then gives nothing because m_linkedCount exceeds linkedLimit.
    if (st.st_nlink > 1 && !top.empty()) {
        // Past the limit the answer is given up anyway: nothing more is kept.
        if (m_owner.m_linkedCount.fetch_add(1, std::memory_order_relaxed) < FileTypesWalk::linkedLimit)
            m_linked.push_back({std::string(top), static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                                actual, allocated, category});
        return;
    }
    addTo(m_sums[static_cast<size_t>(category)], 1, actual, allocated);
}

FileTypesWalk::FileTypesWalk(uint64_t clusterSize) : ThreadVisitors(m_first), m_clusterSize(clusterSize), m_first(*this)
{
}

FileTypesWalk::~FileTypesWalk() = default;

std::unique_ptr<WalkVisitor> FileTypesWalk::newThreadVisitor()
{
    return std::make_unique<FileTypesTracker>(*this);
}

std::optional<FileTypeTotals> FileTypesWalk::totals()
{
    // Exactly linkedLimit kept names still give totals; one more gives up.
    if (m_linkedCount > linkedLimit)
        return std::nullopt;
    FileTypeTotals totals;
    std::vector<FileTypesTracker::Linked> linked;
    const auto take = [&](FileTypesTracker& tracker) {
        for (size_t c = 0; c < FileCategoryCount; ++c)
            addTo(totals.categories[c], tracker.m_sums[c].files, tracker.m_sums[c].actual, tracker.m_sums[c].allocated);
        std::move(tracker.m_linked.begin(), tracker.m_linked.end(), std::back_inserter(linked));
        tracker.m_linked.clear();
    };
    take(m_first);
    forEachThreadVisitor([&](WalkVisitor& visitor) { take(static_cast<FileTypesTracker&>(visitor)); });
    // Each file with several names counts once in each sub-folder holding
    // them, in the category of the name met first: known only when all agree.
    const auto key = [](const FileTypesTracker::Linked& l) { return std::tie(l.top, l.device, l.inode); };
    // Sorting by sub-folder, device and inode brings all names of one file in one sub-folder next
    // to each other.
    std::sort(linked.begin(), linked.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    for (size_t i = 0; i < linked.size();) {
        size_t end = i + 1;
        while (end < linked.size() && key(linked[end]) == key(linked[i])) {
            if (linked[end].category != linked[i].category)
                return std::nullopt;
            ++end;
        }
        // Each group counts as one file, with the sizes of its first record.
        addTo(totals.categories[static_cast<size_t>(linked[i].category)], 1, linked[i].actual, linked[i].allocated);
        i = end;
    }
    // The whole is the sum of the categories, so both stay consistent.
    for (const TypeSums& sums : totals.categories)
        addTo(totals.all, sums.files, sums.actual, sums.allocated);
    return totals;
}
