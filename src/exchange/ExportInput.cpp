#include "exchange/ExportInput.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t blockSize = 256 * 1024;
}

ExportInput::~ExportInput()
{
    if (m_file)
        gzclose_r(static_cast<gzFile>(m_file));
}

bool ExportInput::open(const QByteArray& path)
{
    const int fd = path == "-" ? ::dup(STDIN_FILENO) : ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return openDescriptor(fd);
}

bool ExportInput::openDescriptor(int fd)
{
    gzFile file = gzdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        m_error = QStringLiteral("out of memory");
        return false;
    }
    gzbuffer(file, blockSize);
    m_file = file;
    m_buffer.resize(blockSize);
    m_pos = m_end = m_buffer.data();
    return true;
}

bool ExportInput::refill()
{
    if (!m_file || !m_error.isEmpty())
        return false;
    m_base += static_cast<uint64_t>(m_end - m_buffer.data());
    m_pos = m_end = m_buffer.data();
    const int n = gzread(static_cast<gzFile>(m_file), m_buffer.data(), static_cast<unsigned>(m_buffer.size()));
    if (n < 0) {
        int code = Z_OK;
        const char* text = gzerror(static_cast<gzFile>(m_file), &code);
        m_error = code == Z_ERRNO ? QString::fromLocal8Bit(std::strerror(errno)) : QString::fromLatin1(text);
        return false;
    }
    m_end = m_buffer.data() + n;
    if (n == 0) {
        // A compressed stream that stops early reads as a plain end: zlib says so here.
        int code = Z_OK;
        const char* text = gzerror(static_cast<gzFile>(m_file), &code);
        if (code != Z_OK)
            m_error = QString::fromLatin1(text);
    }
    return n > 0;
}
