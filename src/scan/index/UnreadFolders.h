#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// A folder the walk could not read whole: it could not be opened or listed, or
// some of its entries could not be looked at. Its sums lack what it holds.
struct UnreadFolder {
    QByteArray path; // relative to the scanned folder ("" for the scanned folder itself)
    int error = 0;   // errno
};

// The folders a walk could not read: how many, and the first few by name.
struct UnreadFolders {
    static constexpr size_t keptPaths = 20;

    uint64_t count = 0;
    std::vector<UnreadFolder> first; // at most keptPaths, in the order met

    bool empty() const { return count == 0; }
    void add(QByteArray path, int error)
    {
        ++count;
        if (first.size() < keptPaths)
            first.push_back({std::move(path), error});
    }
    void add(const UnreadFolders& other)
    {
        count += other.count;
        for (const UnreadFolder& folder : other.first)
            if (first.size() < keptPaths)
                first.push_back(folder);
    }
    void clear()
    {
        count = 0;
        first.clear();
    }
};
