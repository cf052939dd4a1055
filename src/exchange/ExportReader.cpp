/*
 * Parses a scan export (a JSON array holding a major and a minor version, a metadata object, then
 * nested folder arrays) from an ExportInput into a ScanArchive. Parser::run follows that top-level
 * order. folders() keeps its own stack of open folders instead of recursing, reads each entry's
 * object through info(), and appends nodes in document order. Every bad input throws a Failure
 * carrying an offset and a reason. ExportReader::read catches it, along with bad_alloc and
 * length_error, and then replaces the archive with an empty one. The parser's methods share
 * m_valueStart, the offset used in value-range messages, and the reused buffers m_key, m_scratch
 * and m_name.
 */
#include "exchange/ExportReader.h"

#include "exchange/ExportInput.h"

#include <cstring>
#include <unistd.h>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Thrown by Parser::fail and caught only in ExportReader::read; offset counts uncompressed bytes.
struct Failure {
    uint64_t offset;
    QString reason;
};

// A JSON number as far as the format needs it: whole numbers that fit 64 bits.
struct Number {
    bool negative = false;
    bool whole = true;    // no fraction, no exponent
    // Set once another digit would take value past UINT64_MAX; value then stops growing, so
    // callers test this before using value.
    bool overflow = false;
    uint64_t value = 0;
};

// Negative means end of input. Printable ASCII other than space is quoted; space, control and high
// bytes appear in hex, e.g. 0x0a gives "byte 0x0a".
QString describe(int c)
{
    if (c < 0)
        return QStringLiteral("the end of the file");
    if (c >= 0x21 && c < 0x7f)
        return QStringLiteral("'%1'").arg(QChar(c));
    return QStringLiteral("byte 0x%1").arg(c, 2, 16, QLatin1Char('0'));
}

// Used once per read; every error leaves it by throwing, so no method returns a failure status.
class Parser {
public:
    Parser(ExportInput& input, ScanArchive& archive) : m_in(input), m_archive(archive) {}

    // Whitespace after the closing ']' is allowed, but any other byte is rejected. The final
    // checkRead is needed because peek gives -1 both at a clean end and on a read error.
    void run()
    {
        expect('[', "a scan export begins with '['");
        Number major = number();
        // A version written as 1.0 or 1e0 counts as not whole and is rejected, even though its
        // value is 1.
        if (major.negative || !major.whole || major.overflow || major.value != 1)
            fail(m_valueStart, QStringLiteral("format version %1 is not supported (only 1 is read)").arg(numberText(major)));
        expect(',', "',' after the format version");
        Number minor = number();
        if (minor.negative || !minor.whole || minor.overflow || minor.value > 10000)
            fail(m_valueStart, QStringLiteral("minor format version %1 is out of range (0 to 10000)").arg(numberText(minor)));
        expect(',', "',' after the minor format version");
        metadata();
        expect(',', "',' after the metadata");
        expect('[', "the top folder, an array");
        folders();
        expect(']', "']' closing the export");
        skipSpace();
        if (m_in.peek() >= 0)
            fail(m_in.offset(), QStringLiteral("%1 after the end of the export").arg(describe(m_in.peek())));
        checkRead();
    }

private:
    // [[noreturn]], so callers need no return or break after a call to it.
    [[noreturn]] void fail(uint64_t offset, const QString& reason) { throw Failure{offset, reason}; }

    // Turns an input read failure, which peek reports only as -1, into a Failure at the offset
    // reached.
    void checkRead()
    {
        if (!m_in.error().isEmpty())
            fail(m_in.offset(), QStringLiteral("cannot read the file: %1").arg(m_in.error()));
    }

    // Checks the read error first, so that a failed read is not reported as an early end or as a
    // stray byte.
    [[noreturn]] void unexpected(const char* wanted)
    {
        checkRead();
        const int c = m_in.peek();
        if (c < 0)
            fail(m_in.offset(), QStringLiteral("the file ends early (expected %1)").arg(QLatin1String(wanted)));
        fail(m_in.offset(), QStringLiteral("%1 where %2 was expected").arg(describe(c), QLatin1String(wanted)));
    }

    // Only the four JSON whitespace bytes are skipped; peek's -1 at the end also stops the loop.
    void skipSpace()
    {
        for (;;) {
            const int c = m_in.peek();
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
                return;
            m_in.advance(1);
        }
    }

    void expect(char wanted, const char* what)
    {
        skipSpace();
        // peek returns 0 to 255, so wanted is compared as unsigned char; a plain char above 0x7f
        // would otherwise never match.
        if (m_in.peek() != static_cast<unsigned char>(wanted))
            unexpected(what);
        m_in.advance(1);
    }

    static QString numberText(const Number& n)
    {
        // Overflow is tested first, so a value that stopped growing is never printed as if it were
        // the number.
        if (n.overflow)
            return QStringLiteral("(too large)");
        if (!n.whole)
            return QStringLiteral("(not a whole number)");
        return (n.negative ? QStringLiteral("-") : QString()) + QString::number(n.value);
    }

    // Follows the JSON number grammar. After a leading 0 no more integer digits are read, so "012"
    // yields 0 and leaves '1' for the caller to reject. Fraction and exponent digits are checked
    // but not valued. m_valueStart points at the '-' if there is one.
    Number number()
    {
        skipSpace();
        m_valueStart = m_in.offset();
        Number n;
        if (m_in.peek() == '-') {
            n.negative = true;
            m_in.advance(1);
        }
        int c = m_in.peek();
        if (c < '0' || c > '9')
            unexpected("a number");
        if (c == '0') {
            m_in.advance(1);
        } else {
            while ((c = m_in.peek()) >= '0' && c <= '9') {
                const uint64_t digit = static_cast<uint64_t>(c - '0');
                // value*10+digit fits exactly when value <= (MAX-digit)/10. Example:
                // 1844674407370955161 with digit 5 passes (bound 1844674407370955161) and gives
                // UINT64_MAX; with digit 6 the bound is ...160, so overflow is set.
                if (n.value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
                    n.overflow = true;
                else
                    n.value = n.value * 10 + digit;
                m_in.advance(1);
            }
        }
        if (m_in.peek() == '.') {
            n.whole = false;
            m_in.advance(1);
            // JSON needs at least one digit after '.', so "1." fails here.
            if ((c = m_in.peek()) < '0' || c > '9')
                unexpected("a digit");
            while ((c = m_in.peek()) >= '0' && c <= '9')
                m_in.advance(1);
        }
        if (m_in.peek() == 'e' || m_in.peek() == 'E') {
            n.whole = false;
            m_in.advance(1);
            if (m_in.peek() == '+' || m_in.peek() == '-')
                m_in.advance(1);
            if ((c = m_in.peek()) < '0' || c > '9')
                unexpected("a digit");
            while ((c = m_in.peek()) >= '0' && c <= '9')
                m_in.advance(1);
        }
        return n;
    }

    // A whole number from 0 to `max`.
    uint64_t unsignedField(const char* key, uint64_t max)
    {
        const Number n = number();
        // "-0" has negative set and is rejected like any negative value.
        if (n.overflow || !n.whole || n.negative || n.value > max)
            fail(m_valueStart, QStringLiteral("\"%1\" is out of range: %2").arg(QLatin1String(key), numberText(n)));
        return n.value;
    }

    int64_t signedField(const char* key)
    {
        const Number n = number();
        // The negative limit is 2^63, so INT64_MIN is accepted and INT64_MAX+1 is not. 0 - value
        // is done in unsigned arithmetic, so 2^63 is never negated as a signed number.
        const uint64_t limit = n.negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
        if (n.overflow || !n.whole || n.value > limit)
            fail(m_valueStart, QStringLiteral("\"%1\" is out of range: %2").arg(QLatin1String(key), numberText(n)));
        return n.negative ? static_cast<int64_t>(0 - n.value) : static_cast<int64_t>(n.value);
    }

    // Inputs reach at most 0x10FFFF: hex4 gives at most 0xFFFF, and a surrogate pair gives at most
    // 0x10FFFF. Unpaired surrogates get the three-byte form.
    void appendUtf8(std::string& out, uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // A code point of a \\u escape. A lone surrogate is what writers emit for a
    // name that is not UTF-8: U+DC80 to U+DCFF stand for the bytes 0x80 to 0xFF
    // they could not decode and become those bytes again; any other is kept
    // in the three bytes UTF-8 would give it.
    void appendCodePoint(std::string& out, uint32_t code)
    {
        if (code >= 0xDC80 && code <= 0xDCFF)
            out += static_cast<char>(code - 0xDC00);
        else
            appendUtf8(out, code);
    }

    // Exactly four digits in either case. At the end of input peek is -1, and the unexpected call
    // reports the file ending early.
    uint32_t hex4()
    {
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = m_in.peek();
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                unexpected("a hexadecimal digit");
            m_in.advance(1);
            code = code * 16 + static_cast<uint32_t>(digit);
        }
        return code;
    }

    // A string's bytes into `out`: raw bytes as they are, JSON escapes decoded.
    void string(std::string& out)
    {
        skipSpace();
        const uint64_t start = m_in.offset();
        if (m_in.peek() != '"')
            unexpected("a string");
        m_in.advance(1);
        out.clear();
        for (;;) {
            // refill failing here means the end of input or a read error, which unexpected tells
            // apart.
            if (m_in.available() == 0 && !m_in.refill())
                unexpected("'\"' closing the string");
            const char* p = m_in.data();
            const size_t n = m_in.available();
            size_t i = 0;
            while (i < n && p[i] != '"' && p[i] != '\\' && static_cast<unsigned char>(p[i]) >= 0x20)
                ++i;
            if (out.size() + i > ExportReader::maxString)
                fail(start, QStringLiteral("a string longer than %1 bytes").arg(ExportReader::maxString));
            out.append(p, i);
            m_in.advance(i);
            // The run reached the end of the buffered bytes without a stop byte, so the loop
            // refills and goes on.
            if (i == n)
                continue;
            const int c = m_in.get();
            if (c == '"')
                return;
            // The only other stop byte is one below 0x20, which JSON forbids inside a string
            // unless escaped.
            if (c != '\\')
                fail(m_in.offset() - 1, QStringLiteral("a control character (%1) inside a string").arg(describe(c)));
            const uint64_t escapeAt = m_in.offset() - 1;
            int e = m_in.get();
            if (e == 'u') {
                uint32_t code = hex4();
                e = -2; // nothing more
                if (code >= 0xD800 && code < 0xDC00 && m_in.peek() == '\\') {
                    m_in.advance(1);
                    e = m_in.get();
                    if (e == 'u') {
                        const uint32_t low = hex4();
                        e = -2;
                        if (low >= 0xDC00 && low < 0xE000) {
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            appendCodePoint(out, code);
                            code = low;
                        }
                    }
                    // else a lone high surrogate followed by another escape, read below
                }
                appendCodePoint(out, code);
                // -2 marks that no other escape is still pending. A real escape byte, or -1 at the
                // end, goes on to the switch.
                if (e == -2) {
                    if (out.size() > ExportReader::maxString)
                        fail(start, QStringLiteral("a string longer than %1 bytes").arg(ExportReader::maxString));
                    continue;
                }
            }
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default:
                if (e < 0)
                    unexpected("an escape");
                fail(escapeAt, QStringLiteral("a bad escape in a string"));
            }
            // Also checked after each escape, because an escape adds up to four bytes that the run
            // check at the top does not count.
            if (out.size() > ExportReader::maxString)
                fail(start, QStringLiteral("a string longer than %1 bytes").arg(ExportReader::maxString));
        }
    }

    void literal(const char* word)
    {
        // A mismatch, including the end of input partway through the word, is reported at the byte
        // where it happens.
        for (const char* p = word; *p; ++p) {
            if (m_in.peek() != static_cast<unsigned char>(*p))
                unexpected("a value");
            m_in.advance(1);
        }
    }

    // true, false or null (read as false).
    bool boolean(const char* key)
    {
        skipSpace();
        m_valueStart = m_in.offset();
        // Any other first byte fails with the key's name, at the offset where the value begins.
        switch (m_in.peek()) {
        case 't': literal("true"); return true;
        case 'f': literal("false"); return false;
        case 'n': literal("null"); return false;
        default:
            fail(m_valueStart, QStringLiteral("\"%1\" is not true or false").arg(QLatin1String(key)));
        }
    }

    // Skips any JSON value (an unknown key's), nesting capped.
    void skipValue()
    {
        std::vector<char> closers;
        for (;;) {
            skipSpace();
            const int c = m_in.peek();
            if (c == '{' || c == '[') {
                if (closers.size() >= static_cast<size_t>(ExportReader::maxValueDepth))
                    fail(m_in.offset(), QStringLiteral("a value nested deeper than %1 levels").arg(ExportReader::maxValueDepth));
                m_in.advance(1);
                closers.push_back(c == '{' ? '}' : ']');
                skipSpace();
                // An empty container is closed at once. Otherwise an object's first key and ':'
                // are read here, and the loop goes back to read the member's value.
                if (m_in.peek() == static_cast<unsigned char>(closers.back())) {
                    m_in.advance(1);
                    closers.pop_back();
                } else {
                    if (c == '{') {
                        string(m_scratch);
                        expect(':', "':' after a key");
                    }
                    continue;
                }
            } else if (c == '"') {
                string(m_scratch);
            } else if (c == 't') {
                literal("true");
            } else if (c == 'f') {
                literal("false");
            } else if (c == 'n') {
                literal("null");
            } else {
                // Any other byte is read as a number, so a stray byte fails inside number().
                number();
            }
            // After a value: the next one of the container, or its end.
            for (;;) {
                if (closers.empty())
                    return;
                skipSpace();
                const int next = m_in.peek();
                if (next == ',') {
                    m_in.advance(1);
                    if (closers.back() == '}') {
                        string(m_scratch);
                        expect(':', "':' after a key");
                    }
                    break;
                }
                if (next != static_cast<unsigned char>(closers.back()))
                    unexpected(closers.back() == '}' ? "',' or '}'" : "',' or ']'");
                m_in.advance(1);
                closers.pop_back();
            }
        }
    }

    // Known keys are taken as raw bytes. For progname, progver and timestamp, a value of the wrong
    // type is skipped, but a bad cluster_size fails the read. If a key repeats, its last value
    // wins.
    void metadata()
    {
        expect('{', "the metadata, an object");
        skipSpace();
        if (m_in.peek() == '}') {
            m_in.advance(1);
            return;
        }
        for (;;) {
            string(m_key);
            expect(':', "':' after a key");
            if (m_key == "progname") {
                skipSpace();
                if (m_in.peek() == '"') {
                    string(m_scratch);
                    m_archive.programName = QByteArray(m_scratch.data(), static_cast<qsizetype>(m_scratch.size()));
                } else {
                    skipValue();
                }
            } else if (m_key == "progver") {
                skipSpace();
                if (m_in.peek() == '"') {
                    string(m_scratch);
                    m_archive.programVersion = QByteArray(m_scratch.data(), static_cast<qsizetype>(m_scratch.size()));
                } else {
                    skipValue();
                }
            } else if (m_key == "timestamp") {
                // Only told, never relied on: a value that is no whole number is passed over.
                skipSpace();
                const int first = m_in.peek();
                if (first == '-' || (first >= '0' && first <= '9')) {
                    const Number n = number();
                    // The 2^62 bound keeps the negation within int64; a larger value leaves the
                    // timestamp unset.
                    if (!n.overflow && n.whole && n.value <= (uint64_t(1) << 62))
                        m_archive.timestamp = n.negative ? -static_cast<int64_t>(n.value) : static_cast<int64_t>(n.value);
                } else {
                    skipValue();
                }
            } else if (m_key == "cluster_size") {
                m_clusterSize = unsignedField("cluster_size", uint64_t(1) << 40);
            } else {
                skipValue();
            }
            if (!nextMember())
                break;
        }
        // Applied only after all members are read, because cluster_size may come before progname.
        // The optional counts as set even when it holds 0.
        if (m_clusterSize && m_archive.programName == "trovalix-report")
            m_archive.clusterSize = m_clusterSize;
    }

    // After an object's member: true when another follows, false at the '}'.
    bool nextMember()
    {
        skipSpace();
        const int c = m_in.peek();
        if (c == ',') {
            m_in.advance(1);
            return true;
        }
        if (c != '}')
            unexpected("',' or '}'");
        m_in.advance(1);
        return false;
    }

    // One entry's info object; `parent` is the folder it lies in (none for the top).
    void info(bool isFolder, const ArchiveNode* parent)
    {
        skipSpace();
        const uint64_t start = m_in.offset();
        expect('{', "an entry's info object");
        ArchiveNode node;
        node.flags = isFolder ? ArchiveNode::folder : 0;
        node.device = parent ? parent->device : 0;
        bool named = false, hasDevice = false, hasInode = false, otherSystem = false;
        uint64_t links = 0;
        skipSpace();
        if (m_in.peek() == '}') {
            m_in.advance(1);
        } else {
            for (;;) {
                string(m_key);
                expect(':', "':' after a key");
                const std::string& k = m_key;
                if (k == "name") {
                    string(m_name);
                    named = true;
                } else if (k == "asize") {
                    node.actual = unsignedField("asize", std::numeric_limits<int64_t>::max());
                } else if (k == "dsize") {
                    // dsize, and uid and gid below, are range-checked but not stored; a bad value
                    // still fails the read.
                    unsignedField("dsize", std::numeric_limits<int64_t>::max());
                } else if (k == "dev") {
                    // The raw device number is mapped by the archive to its own index.
                    node.device = m_archive.deviceIndex(unsignedField("dev", std::numeric_limits<uint64_t>::max()));
                    hasDevice = true;
                } else if (k == "ino") {
                    node.inode = unsignedField("ino", std::numeric_limits<uint64_t>::max());
                    hasInode = true;
                } else if (k == "nlink") {
                    links = unsignedField("nlink", std::numeric_limits<uint32_t>::max());
                } else if (k == "hlnkc") {
                    if (boolean("hlnkc"))
                        node.flags |= ArchiveNode::hardLink;
                } else if (k == "read_error") {
                    if (boolean("read_error"))
                        node.flags |= ArchiveNode::readError;
                } else if (k == "notreg") {
                    boolean("notreg");
                } else if (k == "excluded") {
                    skipSpace();
                    if (m_in.peek() == '"') {
                        string(m_scratch);
                        node.flags |= ArchiveNode::excluded;
                        otherSystem = m_scratch == "othfs" || m_scratch == "otherfs" || m_scratch == "kernfs";
                    } else if (boolean("excluded")) {
                        node.flags |= ArchiveNode::excluded;
                    }
                } else if (k == "mode") {
                    node.mode = static_cast<uint32_t>(unsignedField("mode", std::numeric_limits<uint32_t>::max()));
                    node.flags |= ArchiveNode::hasMode;
                } else if (k == "mtime") {
                    node.modified = signedField("mtime");
                    node.flags |= ArchiveNode::hasModified;
                } else if (k == "uid" || k == "gid") {
                    unsignedField(k.c_str(), std::numeric_limits<uint32_t>::max());
                } else {
                    skipValue();
                }
                if (!nextMember())
                    break;
            }
        }
        if (!named)
            fail(start, QStringLiteral("an entry without a name"));
        checkName(start, parent == nullptr);
        if (!parent && !hasDevice)
            node.device = m_archive.deviceIndex(0);
        // The hardLink flag comes from nlink > 1 or from hlnkc true, but it is dropped for folders
        // and for entries with no inode.
        if (links > 1)
            node.flags |= ArchiveNode::hardLink;
        if (!hasInode || isFolder)
            node.flags &= static_cast<uint8_t>(~ArchiveNode::hardLink);
        // Without a mode, an entry of another file system is a mount point: a folder.
        if (!isFolder && (node.flags & ArchiveNode::excluded)) {
            // With a mode, S_IFMT (0170000) equal to S_IFDIR (0040000) decides; e.g. 040755
            // becomes a folder. Without a mode, only an "othfs", "otherfs" or "kernfs" exclusion
            // does.
            const bool folderMode = (node.flags & ArchiveNode::hasMode) ? (node.mode & 0170000) == 0040000
                                                                        : otherSystem;
            if (folderMode)
                node.flags |= ArchiveNode::folder;
        }
        m_archive.append(node, m_name.data(), m_name.size());
    }

    // Only the top entry may be a path such as "/home" or "."; every entry below it must be a
    // single name. The message shows at most 80 bytes of the name.
    void checkName(uint64_t at, bool top)
    {
        if (m_name.empty())
            fail(at, QStringLiteral("an entry with an empty name"));
        if (std::memchr(m_name.data(), '\0', m_name.size()))
            fail(at, QStringLiteral("a name holding a zero byte"));
        if (!top && (m_name == "." || m_name == ".." || m_name.find('/') != std::string::npos))
            fail(at, QStringLiteral("a name that is not a single name (\"%1\")").arg(QString::fromUtf8(m_name.data(), qMin<int>(int(m_name.size()), 80))));
    }

    // The top folder's array (its '[' read already) and everything in it.
    void folders()
    {
        std::vector<uint32_t> open; // the folders whose arrays are open, outermost first
        std::vector<uint64_t> widths; // how many direct entries each of them has so far
        info(true, nullptr);
        // The folder just read is the last node appended, so its index is size - 1.
        open.push_back(m_archive.size() - 1);
        widths.push_back(0);
        while (!open.empty()) {
            skipSpace();
            const int c = m_in.peek();
            if (c == ']') {
                m_in.advance(1);
                // Every entry inside the folder is appended before its ']', so end is one past its
                // last descendant.
                m_archive.node(open.back()).end = m_archive.size();
                open.pop_back();
                widths.pop_back();
                continue;
            }
            if (c != ',')
                unexpected("',' or ']'");
            m_in.advance(1);
            skipSpace();
            // The count is raised before the entry is parsed, and the archive is given each
            // running total.
            m_archive.noteFolderWidth(++widths.back());
            // Taken as a copy, so the pointer passed to info does not point into the archive's
            // storage while info appends to it.
            const ArchiveNode parent = m_archive.node(open.back());
            if (m_in.peek() == '[') {
                // open.size() includes the top folder, so at most maxDepth folders can be open at
                // once.
                if (open.size() >= static_cast<size_t>(ExportReader::maxDepth))
                    fail(m_in.offset(), QStringLiteral("folders nested deeper than %1 levels").arg(ExportReader::maxDepth));
                m_in.advance(1);
                info(true, &parent);
                open.push_back(m_archive.size() - 1);
                widths.push_back(0);
            } else if (m_in.peek() == '{') {
                info(false, &parent);
            } else {
                unexpected("an entry ('{' or '[')");
            }
        }
    }

    ExportInput& m_in;
    ScanArchive& m_archive;
    // Offset of the last number or boolean begun, used by range errors to point at the value
    // rather than past it.
    uint64_t m_valueStart = 0;
    // Reused across entries, so their capacity carries over from one entry to the next.
    std::string m_key, m_scratch, m_name;
    std::optional<uint64_t> m_clusterSize;
};

} // namespace

QString ExportReadResult::message() const
{
    // Only an open failure leaves hasOffset false.
    if (!hasOffset)
        return error;
    return QStringLiteral("at byte %1: %2").arg(errorOffset).arg(error);
}

// Half of physical memory; if sysconf reports nothing usable, there is no limit. Example:
// 4,000,000 pages of 4096 bytes gives 2,000,000 * 4096 = 8,192,000,000.
size_t ExportReader::defaultMemoryLimit()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return SIZE_MAX;
    return static_cast<size_t>(pages) / 2 * static_cast<size_t>(pageSize);
}

// The limit is set before parsing begins. On any failure the partial tree is thrown away, so a
// result holds either the whole tree or an empty archive.
ExportReadResult ExportReader::read(ExportInput& input, size_t memoryLimit)
{
    ExportReadResult result;
    result.archive.setMemoryLimit(memoryLimit);
    try {
        Parser(input, result.archive).run();
    } catch (const Failure& failure) {
        result.error = failure.reason;
        result.errorOffset = failure.offset;
    } catch (const std::bad_alloc&) {
        result.error = QStringLiteral("out of memory");
        // Memory and length errors have no offset of their own, so they are given the input offset
        // reached.
        result.errorOffset = input.offset();
    } catch (const std::length_error& error) {
        result.error = QString::fromLatin1(error.what());
        result.errorOffset = input.offset();
    }
    if (!result.ok()) {
        result.hasOffset = true;
        result.archive = ScanArchive();
    }
    return result;
}

// A failed open returns with hasOffset false. A later cancel shows up as a read failure of the
// input and so as an error at the offset reached.
ExportReadResult ExportReader::readFile(const QByteArray& path, const std::atomic<bool>* cancel)
{
    ExportInput input;
    input.setCancel(cancel);
    if (!input.open(path)) {
        ExportReadResult result;
        result.error = input.error();
        return result;
    }
    return read(input);
}
