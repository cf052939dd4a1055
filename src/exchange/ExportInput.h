#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

// The bytes of an export file, read in large blocks, so that a gzip-compressed
// file (one or more members, as the first two bytes say) and a plain one read
// alike; "-" is standard input. Offsets count the (uncompressed) bytes handed
// out so far; a failure of the compressed data shows at the offset it is met.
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
    // Reading stops, as if it failed with "cancelled", once `flag` is set; it
    // is looked at before every block read. Null: never.
    void setCancel(const std::atomic<bool>* flag) { m_cancel = flag; }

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
    bool readRaw();

    int m_fd = -1;
    const std::atomic<bool>* m_cancel = nullptr;
    void* m_stream = nullptr; // z_stream, for a compressed file
    bool m_memberEnded = false;
    std::vector<char> m_raw; // bytes read from the file, [m_rawStart, m_rawEnd) not used yet
    size_t m_rawStart = 0;
    size_t m_rawEnd = 0;
    QString m_pendingError; // met after the bytes now handed out
    std::vector<char> m_buffer;
    const char* m_pos = nullptr;
    const char* m_end = nullptr;
    uint64_t m_base = 0;
    QString m_error;
};
