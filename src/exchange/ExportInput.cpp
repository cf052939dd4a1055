#include "exchange/ExportInput.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t blockSize = 256 * 1024;

bool gzipMagic(const unsigned char* bytes) { return bytes[0] == 0x1f && bytes[1] == 0x8b; }

} // namespace

ExportInput::~ExportInput()
{
    if (m_stream) {
        inflateEnd(static_cast<z_stream*>(m_stream));
        delete static_cast<z_stream*>(m_stream);
    }
    if (m_fd >= 0)
        ::close(m_fd);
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
    m_fd = fd;
    m_raw.resize(blockSize);
    m_buffer.resize(blockSize);
    m_pos = m_end = m_buffer.data();
    // Compressed or plain, as the first two bytes say.
    while (m_rawEnd < 2 && readRaw()) {
    }
    if (!m_error.isEmpty())
        return false;
    if (m_rawEnd >= 2 && gzipMagic(reinterpret_cast<const unsigned char*>(m_raw.data()))) {
        auto* stream = new z_stream{};
        if (inflateInit2(stream, 15 + 16) != Z_OK) {
            delete stream;
            m_error = QStringLiteral("out of memory");
            return false;
        }
        m_stream = stream;
    }
    return true;
}

// More of the file after what is buffered raw; false at its end or on an error.
bool ExportInput::readRaw()
{
    if (m_rawStart > 0) { // what is left moves to the front
        std::memmove(m_raw.data(), m_raw.data() + m_rawStart, m_rawEnd - m_rawStart);
        m_rawEnd -= m_rawStart;
        m_rawStart = 0;
    }
    if (m_rawEnd == m_raw.size())
        return true;
    if (m_cancel && m_cancel->load(std::memory_order_relaxed)) {
        m_error = QStringLiteral("cancelled");
        return false;
    }
    for (;;) {
        const ssize_t n = ::read(m_fd, m_raw.data() + m_rawEnd, m_raw.size() - m_rawEnd);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            m_error = QString::fromLocal8Bit(std::strerror(errno));
        if (n <= 0)
            return false;
        m_rawEnd += static_cast<size_t>(n);
        return true;
    }
}

bool ExportInput::refill()
{
    if (m_fd < 0 || !m_error.isEmpty())
        return false;
    m_base += static_cast<uint64_t>(m_end - m_buffer.data());
    m_pos = m_end = m_buffer.data();
    if (!m_stream) {
        // Plain: the raw bytes are the data.
        if (m_rawStart == m_rawEnd && !readRaw())
            return false;
        std::memcpy(m_buffer.data(), m_raw.data() + m_rawStart, m_rawEnd - m_rawStart);
        m_end = m_buffer.data() + (m_rawEnd - m_rawStart);
        m_rawStart = m_rawEnd;
        return true;
    }
    // Compressed: gzip members one after another, as gzip writes them when
    // files are joined; anything else after a member is an error, as trailing
    // bytes after the export are.
    if (!m_pendingError.isEmpty()) {
        m_error = m_pendingError;
        return false;
    }
    auto* z = static_cast<z_stream*>(m_stream);
    while (m_end == m_buffer.data()) {
        if (m_rawStart == m_rawEnd && !readRaw()) {
            if (m_error.isEmpty() && !m_memberEnded)
                m_error = QStringLiteral("the compressed data ends early");
            return false;
        }
        if (m_memberEnded) {
            // Another member, or data that is not one.
            while (m_rawEnd - m_rawStart < 2 && readRaw()) {
            }
            if (!m_error.isEmpty())
                return false;
            if (m_rawEnd - m_rawStart < 2 || !gzipMagic(reinterpret_cast<const unsigned char*>(m_raw.data() + m_rawStart))) {
                m_error = QStringLiteral("data that is not compressed after the compressed data");
                return false;
            }
            inflateReset(z);
            m_memberEnded = false;
        }
        z->next_in = reinterpret_cast<Bytef*>(m_raw.data() + m_rawStart);
        z->avail_in = static_cast<uInt>(m_rawEnd - m_rawStart);
        z->next_out = reinterpret_cast<Bytef*>(m_buffer.data());
        z->avail_out = static_cast<uInt>(m_buffer.size());
        const int result = inflate(z, Z_NO_FLUSH);
        m_rawStart = m_rawEnd - z->avail_in;
        m_end = m_buffer.data() + (m_buffer.size() - z->avail_out);
        QString failure;
        if (result == Z_STREAM_END)
            m_memberEnded = true;
        else if (result == Z_MEM_ERROR)
            failure = QStringLiteral("out of memory");
        else if (result != Z_OK && result != Z_BUF_ERROR)
            failure = QStringLiteral("the compressed data is damaged");
        if (!failure.isEmpty()) {
            // The bytes inflated before the damage are handed out first, so
            // that the failure's offset is where the damage shows.
            if (m_end == m_buffer.data()) {
                m_error = failure;
                return false;
            }
            m_pendingError = failure;
        }
    }
    return true;
}
