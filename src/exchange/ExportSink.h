#pragma once

#include <cstddef>

// Where the bytes of an export go: a descriptor, written whole, or a gzip
// stream (zlib, fast level) into a duplicate of it. Used by one thread at a time.
class ExportSink {
public:
    ExportSink(int fd, bool compressed);
    ~ExportSink();
    ExportSink(const ExportSink&) = delete;
    ExportSink& operator=(const ExportSink&) = delete;

    // Writes `length` bytes; once a write failed, the rest is dropped.
    void write(const char* data, size_t length);
    // Ends the gzip stream; returns error().
    int close();
    // 0, or the errno of the first failure.
    int error() const { return m_error; }

private:
    int m_fd;
    void* m_gzip = nullptr; // gzFile when compressing
    int m_error = 0;
};
