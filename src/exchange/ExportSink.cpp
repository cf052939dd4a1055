/*
 * Sends export bytes to a descriptor, either written whole in a loop or through a fast gzip stream
 * on a duplicate of it. The first failure's errno is kept, and later writes are dropped. close()
 * finishes the gzip stream and reports any error from that.
 */
#include "exchange/ExportSink.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>

ExportSink::ExportSink(int fd, bool compressed) : m_fd(fd)
{
    if (!compressed)
        return;
    // Works on a duplicate, so closing the gzip stream leaves the caller's descriptor open.
    const int copy = ::dup(fd);
    m_gzip = copy >= 0 ? gzdopen(copy, "wb1") : nullptr;
    if (!m_gzip) {
        if (copy >= 0)
            ::close(copy);
        // gzdopen sets no errno, so its failure on a good duplicate is recorded as ENOMEM.
        m_error = copy >= 0 ? ENOMEM : errno;
    }
}

ExportSink::~ExportSink()
{
    // Runs only if close() was not called; any error from that late close is lost.
    if (m_gzip)
        gzclose_w(static_cast<gzFile>(m_gzip));
}

void ExportSink::write(const char* data, size_t length)
{
    if (m_error != 0 || length == 0)
        return;
    if (m_gzip) {
        // gzwrite takes an unsigned count: large blocks go in steps.
        while (length > 0) {
            // Steps of at most 2^30 fit gzwrite's unsigned count and its int result.
            const unsigned step = static_cast<unsigned>(length < (1u << 30) ? length : (1u << 30));
            if (gzwrite(static_cast<gzFile>(m_gzip), data, step) <= 0) {
                int code = Z_OK;
                gzerror(static_cast<gzFile>(m_gzip), &code);
                m_error = code == Z_ERRNO && errno != 0 ? errno : EIO;
                return;
            }
            data += step;
            length -= step;
        }
        return;
    }
    while (length > 0) {
        const ssize_t n = ::write(m_fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        // Writing zero bytes counts as EIO, so the loop cannot spin forever.
        if (n <= 0) {
            m_error = n < 0 ? errno : EIO;
            return;
        }
        data += n;
        length -= static_cast<size_t>(n);
    }
}

int ExportSink::close()
{
    if (m_gzip) {
        const int result = gzclose_w(static_cast<gzFile>(m_gzip)); // writes the end of the stream
        m_gzip = nullptr;
        if (m_error == 0 && result != Z_OK)
            m_error = result == Z_ERRNO && errno != 0 ? errno : EIO;
    }
    return m_error;
}
