#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// The bytes of an export file, read in large blocks through zlib, so that a
// gzip-compressed file and a plain one read alike; "-" is standard input.
// Offsets count the (uncompressed) bytes handed out so far.
class ExportInput {
public:
    ExportInput() = default;
    ~ExportInput();
    ExportInput(const ExportInput&) = delete;
    ExportInput& operator=(const ExportInput&) = delete;

    // Opens `path`; on failure returns false and sets error() to the reason.
    bool open(const QByteArray& path);
    // Reads from `fd`, which it takes over (closes).
    bool openDescriptor(int fd);

    // The next byte, or -1 at the end (or on a read error: see error()).
    int peek()
    {
        if (m_pos == m_end && !refill())
            return -1;
        return static_cast<unsigned char>(*m_pos);
    }
    int get()
    {
        const int c = peek();
        if (c >= 0)
            ++m_pos;
        return c;
    }
    // The buffered bytes not handed out yet (at least one unless at the end).
    const char* data() const { return m_pos; }
    size_t available() const { return static_cast<size_t>(m_end - m_pos); }
    void advance(size_t n) { m_pos += n; }
    bool refill();

    uint64_t offset() const { return m_base + static_cast<uint64_t>(m_pos - m_buffer.data()); }
    // Non-empty when reading failed (not merely ended).
    const QString& error() const { return m_error; }

private:
    void* m_file = nullptr; // gzFile
    std::vector<char> m_buffer;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    uint64_t m_base = 0;
    QString m_error;
};
