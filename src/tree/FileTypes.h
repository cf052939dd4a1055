#pragma once

#include "tree/KeptTree.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What kind of file an entry is, from its name's suffix.
enum class FileCategory : uint8_t {
    images,
    video,
    audio,
    documents,
    archives,    // archives and disk images
    sourceCode,
    programs,    // libraries and programs
    others,
};
constexpr int FileCategoryCount = 8;

// "Images", "Video", ... as the Types table and its CSV name them.
QString FileCategoryName(FileCategory category);

// Sorts files into categories: a table of common suffixes first, then the
// execute bit (a program), then the MIME database's guess for the suffix,
// asked once per suffix and kept. Not shared between threads.
class FileTypeSorter {
public:
    // `suffix`: the lower-case suffix of the name (SuffixOf), empty for none.
    FileCategory categorize(std::string_view suffix, uint16_t mode);

    // The part of `name` after its last dot, in lower case ASCII: empty when
    // there is none, or the dot begins the name (".bashrc"). "libz.so.1" gives "so".
    static std::string_view suffixOf(std::string_view name, std::string& buffer);

private:
    std::unordered_map<std::string, FileCategory> m_guessed; // the MIME database's, per suffix
};

struct TypeSums {
    uint64_t files = 0;
    uint64_t actual = 0;
    uint64_t allocated = 0;
};

struct SuffixSums {
    QByteArray suffix; // lower case, without the dot; empty: files without one
    FileCategory category = FileCategory::others;
    TypeSums sums;
};

struct FileTypeTotals {
    std::array<TypeSums, FileCategoryCount> categories{};
    std::vector<SuffixSums> suffixes; // largest allocated size first, ties by suffix
    TypeSums all;                     // every file counted: the folder's sums
};

// The files under `folder`, counted as the folder's sums count them, by
// category and by suffix. A pure function of the tree.
FileTypeTotals SumFileTypes(const KeptTree& tree, uint32_t folder);
