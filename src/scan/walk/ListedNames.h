#pragma once

#include <QByteArray>

#include <sys/types.h>

#include <cstddef>
#include <deque>

// One name of a listing, inside the block that holds it.
struct ListedName {
    QByteArray* block;
    const char* name;
    qsizetype length;
};

// The names of a folder's listing, kept as they come in one block of bytes per
// getdents64 batch, each name ending in '\0', rather than in one allocation per
// name. A name taken out (name()) shares its block: the block lives as long as
// any of its names, and writing to a name copies it first, as for any shared
// QByteArray. A wide folder's names thus cost their bytes and little more.
// Blocks never move: a batch added while names are being read leaves the
// blocks of earlier names where they are.
class ListedNames {
public:
    // Keeps the names of one batch (`length` bytes at `batch`), "." and ".."
    // left out.
    void addBatch(const char* batch, ssize_t length);

    size_t size() const { return m_count; }

    // Calls visit(block, name, length) for every name in listing order, until
    // it returns false. `name` points into `block` and ends in '\0'.
    template <typename Visit>
    void forEach(Visit&& visit)
    {
        for (QByteArray& block : m_blocks) {
            const char* end = block.constData() + block.size();
            for (const char* name = block.constData(); name < end;) {
                const size_t length = std::char_traits<char>::length(name);
                if (!visit(block, name, static_cast<qsizetype>(length)))
                    return;
                name += length + 1;
            }
        }
    }

    // Hands out the names one at a time, in listing order.
    class Reader {
    public:
        explicit Reader(ListedNames& names)
            : m_blocks(names.m_blocks)
        {
        }
        // The next name; false after the last one there is so far (a batch
        // added later is read on from where it stopped).
        bool next(ListedName& out)
        {
            while (m_block < m_blocks.size()) {
                QByteArray& block = m_blocks[m_block];
                if (!m_at)
                    m_at = block.constData();
                if (m_at < block.constData() + block.size()) {
                    const size_t length = std::char_traits<char>::length(m_at);
                    out = ListedName{&block, m_at, static_cast<qsizetype>(length)};
                    m_at += length + 1;
                    return true;
                }
                ++m_block;
                m_at = nullptr;
            }
            return false;
        }

    private:
        std::deque<QByteArray>& m_blocks;
        size_t m_block = 0;
        const char* m_at = nullptr;
    };

    // The name at `name` (`length` bytes inside `block`) as a QByteArray that
    // shares the block's bytes.
    static QByteArray name(QByteArray& block, const char* name, qsizetype length);

private:
    std::deque<QByteArray> m_blocks;
    size_t m_count = 0;
};
