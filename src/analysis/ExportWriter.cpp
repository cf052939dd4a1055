/*
 * Turns a walk's entries into JSON text in m_buffer and writes that buffer to the descriptor,
 * either directly or through a gzip stream on a duplicate of it. The constructor writes the
 * opening array and the metadata object. Each enterFolder opens a nested array that leaveFolder
 * closes, and m_devices holds the open folders' devices, which decides both commas and dev fields.
 * The first write error is kept in m_error and stops all later writes. finish closes the outer
 * array, flushes, ends the gzip stream and returns that error.
 */
#include "analysis/ExportWriter.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace {
// The buffer is flushed only between entries, so it can pass this size by one entry; the extra
// 4096 reserved bytes cover most of that overshoot.
constexpr size_t flushAt = 1 << 20;
const char hexDigits[] = "0123456789abcdef";
}

ExportWriter::ExportWriter(int fd, const Header& header) : m_fd(fd)
{
    if (header.compressed) {
        // gzclose_w closes the descriptor gzdopen was given, so a duplicate is passed and m_fd
        // stays open for the caller.
        const int copy = ::dup(fd);
        m_gzip = copy >= 0 ? gzdopen(copy, "wb1") : nullptr;
        if (!m_gzip) {
            if (copy >= 0)
                ::close(copy);
            // With m_error set here, flush skips every write, so nothing at all is emitted.
            m_error = copy >= 0 ? ENOMEM : errno;
        }
    }
    m_buffer.reserve(flushAt + 4096);
    put("[1,2,{\"progname\":\"trovalix-report\",\"progver\":\"");
    put(header.programVersion);
    put("\",\"timestamp\":");
    signedNumber(header.timestamp);
    key("cluster_size", header.clusterSize);
    put("},\n");
}

ExportWriter::~ExportWriter()
{
    if (m_gzip)
        gzclose_w(static_cast<gzFile>(m_gzip));
}

void ExportWriter::put(const char* text, size_t length)
{
    m_buffer.append(text, length);
}

void ExportWriter::put(const char* text)
{
    put(text, std::strlen(text));
}

void ExportWriter::put(char c)
{
    m_buffer.push_back(c);
}

void ExportWriter::number(uint64_t value)
{
    // 24 chars hold the 20 digits of the largest uint64 and the sign and 19 digits of the smallest
    // int64.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    put(digits, static_cast<size_t>(end - digits));
}

void ExportWriter::signedNumber(int64_t value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    put(digits, static_cast<size_t>(end - digits));
}

// ,"name":value
void ExportWriter::key(const char* name, uint64_t value)
{
    put(",\"");
    put(name);
    put("\":");
    number(value);
}

void ExportWriter::flush()
{
    if (m_gzip) {
        if (m_error == 0 && !m_buffer.empty()
            && gzwrite(static_cast<gzFile>(m_gzip), m_buffer.data(), static_cast<unsigned>(m_buffer.size())) <= 0) {
            int code = Z_OK;
            gzerror(static_cast<gzFile>(m_gzip), &code);
            // Z_ERRNO means a system call failed, so errno is kept; any other zlib failure becomes
            // EIO.
            m_error = code == Z_ERRNO && errno != 0 ? errno : EIO;
        }
        m_buffer.clear();
        return;
    }
    const char* data = m_buffer.data();
    size_t left = m_buffer.size();
    while (left > 0 && m_error == 0) {
        const ssize_t n = ::write(m_fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that returns 0 is turned into EIO, so the loop cannot spin forever.
        if (n <= 0) {
            m_error = n < 0 ? errno : EIO;
            break;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // The buffer is cleared even after an error, so memory stays bounded while later data is
    // dropped.
    m_buffer.clear();
}

void ExportWriter::separator()
{
    // Inside an open folder, every entry follows at least that folder's own info object, so it
    // always needs a comma; the top folder directly follows the header's "},\n".
    if (!m_devices.empty())
        put(",\n", 2);
    if (m_buffer.size() >= flushAt)
        flush();
}

void ExportWriter::info(const char* name, const struct stat& st, int extra)
{
    put("{\"name\":\"");
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
        if (*p == '"' || *p == '\\') {
            put('\\');
            put(static_cast<char>(*p));
        } else if (*p < 0x20 || *p == 0x7f) {
            const char escape[] = {'\\', 'u', '0', '0', hexDigits[*p >> 4], hexDigits[*p & 15]};
            put(escape, sizeof escape);
        } else {
            put(static_cast<char>(*p));
        }
    }
    put('"');
    if (!(extra & otherFileSystem)) {
        key("asize", st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0);
        // st_blocks counts 512-byte units, so 8 blocks give a dsize of 4096.
        key("dsize", st.st_blocks > 0 ? static_cast<uint64_t>(st.st_blocks) * 512 : 0);
    }
    // The top folder always gets dev; a nested folder gets it only when it is on a different
    // device from its enclosing folder.
    if (S_ISDIR(st.st_mode) && (m_devices.empty() || m_devices.back() != st.st_dev))
        key("dev", static_cast<uint64_t>(st.st_dev));
    if (!S_ISDIR(st.st_mode) && st.st_nlink > 1) {
        key("ino", static_cast<uint64_t>(st.st_ino));
        put(",\"hlnkc\":true");
        key("nlink", static_cast<uint64_t>(st.st_nlink));
    }
    if (extra & readError)
        put(",\"read_error\":true");
    if (extra & otherFileSystem)
        put(",\"excluded\":\"othfs\"");
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        put(",\"notreg\":true");
    key("uid", st.st_uid);
    key("gid", st.st_gid);
    key("mode", st.st_mode);
    put(",\"mtime\":");
    signedNumber(st.st_mtime);
    put('}');
}

void ExportWriter::file(const char* name, const struct stat& st)
{
    separator();
    info(name, st, none);
}

void ExportWriter::enterFolder(const char* name, const struct stat& st)
{
    separator();
    put('[');
    info(name, st, none);
    // The device is pushed after info, so info compares the folder against its parent's device.
    m_devices.push_back(st.st_dev);
}

void ExportWriter::leaveFolder()
{
    put(']');
    if (!m_devices.empty())
        m_devices.pop_back();
}

void ExportWriter::unreadFolder(const char* name, const struct stat& st)
{
    separator();
    put('[');
    info(name, st, readError);
    put(']');
}

void ExportWriter::skippedFolder(const char* name, const struct stat& st, Skipped why)
{
    // A folder of its own, empty: its entries are not in the export. A way
    // back up (a folder bound below itself) is an ordinary empty folder here.
    separator();
    put('[');
    info(name, st, why == Skipped::otherFileSystem ? otherFileSystem : none);
    put(']');
}

int ExportWriter::finish()
{
    // Closes only the outermost array opened in the header.
    put("]\n");
    flush();
    if (m_gzip) {
        const int result = gzclose_w(static_cast<gzFile>(m_gzip)); // writes the end of the stream
        m_gzip = nullptr;
        // Only the first error is reported.
        if (m_error == 0 && result != Z_OK)
            m_error = result == Z_ERRNO && errno != 0 ? errno : EIO;
    }
    return m_error;
}
