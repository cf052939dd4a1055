/*
 * Builds test trees inside a temporary folder using POSIX calls on byte paths, so names need not
 * be valid UTF-8. Each refusal fails the running test through QVERIFY2, with the errno text and
 * the relative path in the message. Every helper builds its absolute path from root(), which
 * appends "/" to the QTemporaryDir path. The folder is kept from QTemporaryDir's own removal and
 * is deleted with rm -rf in the destructor. When run as root, DropPermissionOverride clears the
 * capabilities that bypass file modes, then proves it by trying to open a folder of mode 0.
 */
#include "support/Fixture.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Reads the current errno as text, so it reflects the last failing system call.
QByteArray reason() { return QByteArray(std::strerror(errno)); }

} // namespace

Fixture::Fixture()
{
    // Names need not be valid UTF-8 and trees may be very deep: removed by `rm -rf`,
    // which handles both, rather than by QTemporaryDir.
    m_dir.setAutoRemove(false);
}

// Removes the tree only if the temporary folder was actually created.
Fixture::~Fixture()
{
    if (m_dir.isValid())
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), m_dir.path()});
}

QByteArray Fixture::root() const
{
    // Because of the trailing slash, path("a/b") is simply root() followed by "a/b".
    return m_dir.path().toUtf8() + '/';
}

QByteArray Fixture::path(const QByteArray& relative) const
{
    return root() + relative;
}

void Fixture::mkdir(const QByteArray& relative)
{
    QVERIFY2(::mkdir(path(relative).constData(), 0755) == 0, reason() + ": " + relative);
}

void Fixture::file(const QByteArray& relative, int64_t size)
{
    // O_TRUNC replaces an existing file, so the size afterwards is exactly `size` and not its old
    // length.
    const int fd = ::open(path(relative).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY2(fd >= 0, reason() + ": " + relative);
    // Data is written in blocks of 64 KiB of 'x'. For example, size 100000 takes one write of
    // 65536 bytes, then one of 34464.
    std::vector<char> block(64 * 1024, 'x');
    int64_t left = size;
    while (left > 0) {
        const size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
        const ssize_t written = ::write(fd, block.data(), n);
        // A failed or zero-length write stops the loop so it cannot spin. The leftover bytes then
        // fail the check after close.
        if (written <= 0)
            break;
        left -= written;
    }
    ::close(fd);
    QVERIFY2(left == 0, "short write: " + relative);
}

void Fixture::sparse(const QByteArray& relative, int64_t size)
{
    const int fd = ::open(path(relative).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY2(fd >= 0, reason() + ": " + relative);
    // ftruncate extends the empty file without writing any data, which leaves it sparse.
    const int rc = ::ftruncate(fd, size);
    ::close(fd);
    QVERIFY2(rc == 0, reason() + ": " + relative);
}

void Fixture::write(const QByteArray& relative, const QByteArray& bytes)
{
    const int fd = ::open(path(relative).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY2(fd >= 0, reason() + ": " + relative);
    const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    ::close(fd);
    QVERIFY2(written == bytes.size(), reason() + ": " + relative);
}

void Fixture::writeAt(const QByteArray& relative, int64_t offset, const QByteArray& bytes)
{
    // Without O_CREAT the file must already exist. pwrite writes at `offset` and does not use the
    // file position.
    const int fd = ::open(path(relative).constData(), O_WRONLY);
    QVERIFY2(fd >= 0, reason() + ": " + relative);
    const ssize_t written = ::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), offset);
    ::close(fd);
    QVERIFY2(written == bytes.size(), reason() + ": " + relative);
}

void Fixture::symlink(const QByteArray& target, const QByteArray& relative)
{
    QVERIFY2(::symlink(target.constData(), path(relative).constData()) == 0, reason() + ": " + relative);
}

void Fixture::hardlink(const QByteArray& existing, const QByteArray& relative)
{
    QVERIFY2(::link(path(existing).constData(), path(relative).constData()) == 0, reason() + ": " + relative);
}

void Fixture::chmod(const QByteArray& relative, unsigned mode)
{
    QVERIFY2(::chmod(path(relative).constData(), mode) == 0, reason() + ": " + relative);
}

void Fixture::touch(const QByteArray& relative, int64_t mtime)
{
    struct timespec times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
    // Access and modification times are both set to mtime. AT_SYMLINK_NOFOLLOW changes a symlink's
    // own times, not its target's.
    QVERIFY2(::utimensat(AT_FDCWD, path(relative).constData(), times, AT_SYMLINK_NOFOLLOW) == 0,
             reason() + ": " + relative);
}

bool DropPermissionOverride()
{
    // A process that is not root is already bound by file modes, so there is nothing to drop.
    if (::geteuid() != 0)
        return true;
    __user_cap_header_struct header {};
    // Version 3 uses two data structs, for capabilities 0–31 and 32–63. The three capabilities
    // dropped here all lie in data[0].
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const unsigned drop = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    // Only the effective set is cleared; the permitted set is left as it was.
    data[0].effective &= ~drop;
    if (::syscall(SYS_capset, &header, data) != 0)
        return false;
    // Check: a folder without any permission must now be unreadable.
    QTemporaryDir probe;
    if (!probe.isValid())
        return false;
    const QByteArray path = QFile::encodeName(probe.path());
    ::chmod(path.constData(), 0);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
    const bool refused = fd < 0;
    if (fd >= 0)
        ::close(fd);
    ::chmod(path.constData(), 0700);
    return refused;
}
