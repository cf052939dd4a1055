#include "exchange/ExportEntries.h"

#include "exchange/ExportSplicer.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace {

const char hexDigits[] = "0123456789abcdef";
const char readErrorKey[] = ",\"read_error\":true";
constexpr size_t readErrorLength = sizeof readErrorKey - 1;
// Bytes of an entry's line besides its name: keys, numbers, brackets.
constexpr size_t lineRoom = 400;

// Bytes of a name that are escaped: '"', '\', control characters.
constexpr std::array<bool, 256> escapedBytes()
{
    std::array<bool, 256> table {};
    for (int c = 0; c < 0x20; ++c)
        table[c] = true;
    table['"'] = table['\\'] = table[0x7f] = true;
    return table;
}
constexpr std::array<bool, 256> escaped = escapedBytes();

// Copies a string literal (without its terminating zero); returns the end.
template <size_t N>
inline char* literal(char* out, const char (&text)[N])
{
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}

template <size_t N>
inline char* key(char* out, const char (&text)[N], uint64_t value)
{
    out = literal(out, text);
    return std::to_chars(out, out + 24, value).ptr;
}

} // namespace

ExportEntries::ExportEntries(ExportSplicer& splicer, WalkPart* home) : m_splicer(splicer), m_home(home)
{
}

ExportEntries::~ExportEntries() = default;

char* ExportEntries::room(size_t length)
{
    if (m_capacity - m_used < length) {
        const size_t capacity = std::max(m_used + length, std::max(m_capacity * 2, blockSize + 4096));
        auto grown = std::make_unique<char[]>(capacity);
        if (m_used > 0)
            std::memcpy(grown.get(), m_block.get(), m_used);
        m_block = std::move(grown);
        m_capacity = capacity;
    }
    return m_block.get() + m_used;
}

void ExportEntries::put(const char* text, size_t length)
{
    std::memcpy(room(length), text, length);
    m_used += length;
}

void ExportEntries::raw(const char* text)
{
    put(text, std::strlen(text));
}

void ExportEntries::separator()
{
    if (m_used >= blockSize)
        seal();
    if (!m_devices.empty())
        put(",\n", 2);
}

void ExportEntries::info(const char* name, const struct stat& st, int extra)
{
    const size_t nameLength = std::strlen(name);
    char* out = room(6 * nameLength + lineRoom); // an escaped byte takes at most 6
    out = literal(out, "{\"name\":\"");
    // Most names go out as they are: copied whole up to the first byte to escape.
    const auto* p = reinterpret_cast<const unsigned char*>(name);
    size_t plain = 0;
    while (plain < nameLength && !escaped[p[plain]])
        ++plain;
    std::memcpy(out, name, plain);
    out += plain;
    for (p += plain; *p; ++p) {
        const unsigned char c = *p;
        if (!escaped[c]) {
            *out++ = static_cast<char>(c);
        } else if (c == '"' || c == '\\') {
            *out++ = '\\';
            *out++ = static_cast<char>(c);
        } else {
            out = literal(out, "\\u00");
            *out++ = hexDigits[c >> 4];
            *out++ = hexDigits[c & 15];
        }
    }
    *out++ = '"';
    if (!(extra & (otherFileSystem | excludedByPattern))) {
        out = key(out, ",\"asize\":", st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0);
        out = key(out, ",\"dsize\":", st.st_blocks > 0 ? static_cast<uint64_t>(st.st_blocks) * 512 : 0);
    }
    if (S_ISDIR(st.st_mode) && !(m_unknown & unknownDevice) && (m_devices.empty() || m_devices.back() != st.st_dev))
        out = key(out, ",\"dev\":", static_cast<uint64_t>(st.st_dev));
    if (!S_ISDIR(st.st_mode) && st.st_nlink > 1) {
        out = key(out, ",\"ino\":", static_cast<uint64_t>(st.st_ino));
        out = key(out, ",\"hlnkc\":true,\"nlink\":", static_cast<uint64_t>(st.st_nlink));
    }
    if (extra & readError)
        out = literal(out, readErrorKey);
    if (extra & otherFileSystem)
        out = literal(out, ",\"excluded\":\"othfs\"");
    if (extra & excludedByPattern)
        out = literal(out, ",\"excluded\":\"pattern\"");
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        out = literal(out, ",\"notreg\":true");
    if (!(m_unknown & unknownOwner)) {
        out = key(out, ",\"uid\":", st.st_uid);
        out = key(out, ",\"gid\":", st.st_gid);
    }
    if (!(m_unknown & unknownMode))
        out = key(out, ",\"mode\":", st.st_mode);
    if (!(m_unknown & unknownModified)) {
        out = literal(out, ",\"mtime\":");
        out = std::to_chars(out, out + 24, static_cast<int64_t>(st.st_mtime)).ptr;
    }
    *out++ = '}';
    m_used = static_cast<size_t>(out - m_block.get());
}

void ExportEntries::file(const char* name, const struct stat& st)
{
    separator();
    info(name, st, none);
}

// The start of a folder: its bracket and head.
void ExportEntries::folderStart(const char* name, const struct stat& st, int extra)
{
    separator();
    put("[", 1);
    info(name, st, extra);
}

void ExportEntries::enterFolder(const char* name, const struct stat& st)
{
    Listing listing;
    separator();
    put("[", 1);
    listing.start = m_used;
    info(name, st, none);
    listing.end = m_used;
    m_listings.push_back(std::move(listing));
    m_devices.push_back(st.st_dev);
}

void ExportEntries::listed(bool complete)
{
    if (m_listings.empty())
        return;
    Listing listing = std::move(m_listings.back());
    m_listings.pop_back();
    if (!listing.held) {
        if (!complete) {
            // Before the head's closing brace, in the block.
            char* block = room(readErrorLength) - m_used;
            const size_t at = listing.end - 1;
            std::memmove(block + at + readErrorLength, block + at, m_used - at);
            std::memcpy(block + at, readErrorKey, readErrorLength);
            m_used += readErrorLength;
        }
        return;
    }
    if (!complete)
        listing.head.insert(listing.head.size() - 1, readErrorKey);
    m_splicer.append(listing.held, listing.head.data(), listing.head.size());
    m_splicer.end(listing.held);
}

void ExportEntries::leaveFolder()
{
    put("]", 1);
    if (!m_devices.empty())
        m_devices.pop_back();
}

void ExportEntries::unreadFolder(const char* name, const struct stat& st)
{
    folderStart(name, st, readError);
    put("]", 1);
}

void ExportEntries::skippedFolder(const char* name, const struct stat& st, Skipped why)
{
    // A folder of its own, empty: its entries are not in the export. A way
    // back up (a folder bound below itself) is an ordinary empty folder here.
    folderStart(name, st, why == Skipped::otherFileSystem ? otherFileSystem : none);
    put("]", 1);
}

void ExportEntries::excludedEntry(const char* name, const struct stat& st)
{
    // As other tools write what their patterns leave out: an entry of its own,
    // without sizes, a folder without its array. The mode still says a folder.
    separator();
    info(name, st, excludedByPattern);
}

// Hands the block to the part being written. The heads of folders still being
// listed are cut out of it and held back as parts of their own, placed where
// they were.
void ExportEntries::seal()
{
    if (m_used == 0)
        return;
    WalkPart* const part = m_parts.empty() ? m_home : m_parts.back();
    if (!part) {
        m_used = 0; // told outside of any part: nowhere to go
        return;
    }
    const char* const block = m_block.get();
    size_t from = 0;
    for (Listing& listing : m_listings) {
        if (listing.held)
            continue;
        listing.held = m_splicer.newPart(0, false);
        m_splicer.append(part, block + from, listing.start - from);
        m_splicer.place(part, listing.held);
        listing.head.assign(block + listing.start, listing.end - listing.start);
        from = listing.end;
    }
    m_splicer.append(part, block + from, m_used - from);
    m_used = 0;
}

WalkPart* ExportEntries::handOff()
{
    // Every folder a walk enters is on the scanned folder's device, the one
    // the part is placed in too.
    return m_splicer.newPart(m_devices.empty() ? 0 : m_devices.back(), true);
}

void ExportEntries::placePart(WalkPart* part)
{
    seal();
    WalkPart* const into = m_parts.empty() ? m_home : m_parts.back();
    if (into)
        m_splicer.place(into, part);
}

void ExportEntries::beginPart(WalkPart* part)
{
    seal();
    m_parts.push_back(part);
    m_devices.push_back(ExportSplicer::deviceOf(part));
}

void ExportEntries::endPart()
{
    seal();
    if (m_parts.empty())
        return;
    m_splicer.end(m_parts.back());
    m_parts.pop_back();
    if (!m_devices.empty())
        m_devices.pop_back();
}
