#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdint>

// Builds file trees for tests inside a temporary folder. Paths are bytes
// relative to the fixture's root; every helper fails the running test
// (QVERIFY) when the file system refuses.
class Fixture {
public:
    Fixture();
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;
    bool isValid() const { return m_dir.isValid(); }

    // The root folder, ending in "/".
    QByteArray root() const;
    QByteArray path(const QByteArray& relative) const;

    void mkdir(const QByteArray& relative);
    // A file of exactly `size` bytes with real data (sizes up to a few MiB).
    void file(const QByteArray& relative, int64_t size);
    // A sparse file: `size` bytes that take (almost) no disk space.
    void sparse(const QByteArray& relative, int64_t size);
    // A file holding exactly `bytes`.
    void write(const QByteArray& relative, const QByteArray& bytes);
    // Writes `bytes` at `offset` into an existing file (which grows as needed).
    void writeAt(const QByteArray& relative, int64_t offset, const QByteArray& bytes);
    void symlink(const QByteArray& target, const QByteArray& relative);
    void hardlink(const QByteArray& existing, const QByteArray& relative);
    void chmod(const QByteArray& relative, unsigned mode);
    // Sets the modification time (seconds since the epoch).
    void touch(const QByteArray& relative, int64_t mtime);

private:
    QTemporaryDir m_dir;
};

// Root reads every folder whatever its mode. Drops the capabilities that let it
// (for this process only), so tests can make folders unreadable. Returns false
// when the process can still read past permissions.
bool DropPermissionOverride();
