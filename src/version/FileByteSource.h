#pragma once

#include "version/ByteSource.h"

#include <QByteArray>

// The bytes of one regular file, read with pread as they are asked for.
// Anything but a regular file (a folder, a FIFO, a device, a socket) is not
// opened at all, and the open never blocks: such a path gives an empty source.
class FileByteSource : public ByteSource {
public:
    explicit FileByteSource(const QByteArray& path);
    // The entry `name` of the folder open as `folderFd`, never through a
    // symlink: a symlink (to whatever file) gives an empty source.
    FileByteSource(int folderFd, const QByteArray& name);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    // True when the path named a regular file that could be opened.
    bool isOpen() const { return m_fd >= 0; }

    uint64_t size() const override { return m_size; }
    bool read(uint64_t offset, size_t length, void* out) const override;

private:
    // Keeps `fd` when it is a regular file's, else closes it.
    void adopt(int fd);

    int m_fd = -1;
    uint64_t m_size = 0;
};
