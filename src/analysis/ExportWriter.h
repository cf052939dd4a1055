#pragma once

#include "analysis/WalkVisitor.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Writes the entries a walk tells it as a scan export, the JSON array
// [1, 2, {metadata}, [folder ...]] that other disk-usage tools read too, with
// the extended fields (mode, mtime, uid, gid). Names go out as their bytes;
// '"', '\' and control characters are escaped. Streams through a fixed buffer
// into a descriptor: memory does not grow with the tree.
class ExportWriter : public WalkVisitor {
public:
    struct Header {
        const char* programVersion = "";
        bool compressed = false;   // gzip the output (through zlib)
        int64_t timestamp = 0;     // seconds since the epoch
        uint64_t clusterSize = 0;  // the cluster size the sizes were counted with
    };

    ExportWriter(int fd, const Header& header);
    ~ExportWriter() override;

    void file(const char* name, const struct stat& st) override;
    void enterFolder(const char* name, const struct stat& st) override;
    void leaveFolder() override;
    void unreadFolder(const char* name, const struct stat& st) override;
    void skippedFolder(const char* name, const struct stat& st, Skipped why) override;

    // Ends the export (after the top folder has been left) and writes out what
    // is buffered. Returns 0 or the errno of the first failed write.
    int finish();
    int error() const { return m_error; }

private:
    enum Extra { none = 0, readError = 1, otherFileSystem = 2 };
    void info(const char* name, const struct stat& st, int extra);
    void separator();
    void put(const char* text, size_t length);
    void put(const char* text);
    void put(char c);
    void number(uint64_t value);
    void signedNumber(int64_t value);
    void key(const char* name, uint64_t value);
    void flush();

    int m_fd;
    void* m_gzip = nullptr; // gzFile when compressing, writing to a duplicate of m_fd
    int m_error = 0;
    std::string m_buffer;
    std::vector<dev_t> m_devices; // the open folders' devices, outermost first
};
