#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Random access to the bytes of a file, for readers of untrusted binary formats.
// A reader asks only for the ranges it needs, so a large file costs a few small
// reads; it never sees more than it asked for.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The number of bytes there are.
    virtual uint64_t size() const = 0;

    // Copies exactly `length` bytes starting at `offset` into `out`. False when
    // the range is not wholly inside the source or cannot be read; `out` is
    // then undefined.
    virtual bool read(uint64_t offset, size_t length, void* out) const = 0;

    // True when [offset, offset + length) lies inside the source (no overflow).
    bool contains(uint64_t offset, uint64_t length) const
    {
        const uint64_t total = size();
        return offset <= total && length <= total - offset;
    }
};

// Bytes already in memory (not copied: the memory must outlive the source).
class MemoryByteSource : public ByteSource {
public:
    MemoryByteSource(const void* data, size_t size) : m_data(static_cast<const unsigned char*>(data)), m_size(size) {}

    uint64_t size() const override { return m_size; }

    bool read(uint64_t offset, size_t length, void* out) const override
    {
        if (!contains(offset, length))
            return false;
        if (length != 0)
            std::memcpy(out, m_data + offset, length);
        return true;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
};
