#pragma once

#include "tree/KeptTree.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The kept trees of a session's scans and opened exports, held within a
// memory budget: the newest are kept, the oldest dropped to make room. A
// tree is asked for by the folder it was made of, or by any folder inside it.
// Lives on one thread (the window's); the trees it hands out are shared and
// read-only, so jobs may go on reading a tree that was dropped.
class KeptTreeShelf {
public:
    explicit KeptTreeShelf(size_t budget) : m_budget(budget) {}

    // Where a tree came from: 0 the disk, any other number an opened export.
    using Source = int;
    static constexpr Source disk = 0;

    struct Found {
        std::shared_ptr<const KeptTree> tree;
        uint32_t folder = KeptEntry::none; // the folder asked for, in the tree
    };

    enum class Kept {
        whole,    // kept as it is
        tooLarge, // larger than the whole budget on its own: not kept
    };
    // Keeps `tree`, made of the folder `top` (absolute, ending in "/") of
    // `source`; a tree of the same folder and source kept before is replaced.
    // The oldest trees are dropped until all fit in the budget.
    Kept keep(Source source, const QByteArray& top, std::shared_ptr<const KeptTree> tree);
    // The newest tree of `source` holding the folder `path` (absolute, ending
    // in "/"); nothing when none holds it.
    std::optional<Found> find(Source source, const QByteArray& path) const;
    // Drops every tree of `source` (an export that was closed).
    void dropSource(Source source);
    // Drops every tree of `source` that holds the folder `path` or lies inside
    // it: what was in the folder changed (entries moved away or back).
    void dropAround(Source source, const QByteArray& path);

    void setBudget(size_t bytes);
    size_t budget() const { return m_budget; }
    size_t bytesHeld() const { return m_held; }
    size_t count() const { return m_trees.size(); }

private:
    struct Shelved {
        Source source;
        QByteArray top;
        std::shared_ptr<const KeptTree> tree;
        size_t bytes;
    };
    void fitBudget();

    std::vector<Shelved> m_trees; // oldest first
    size_t m_budget;
    size_t m_held = 0;
};
