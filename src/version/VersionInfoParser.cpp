/*
 * Walks the node tree of a version resource. Block reads little-endian numbers and nodes; each
 * node is a six-byte header, a zero-terminated UTF-16 key, a value and children, with every part
 * starting on a four-byte boundary. ParseVersionInfo turns the root's fixed part into version
 * numbers and texts. It then follows StringFileInfo to the table named by StringBlockKey and
 * copies the eleven texts found there. ReadVersionInfo joins this to FindVersionResource. A
 * child's reads are bounded by its parent's end.
 */
#include "version/VersionInfoParser.h"

#include "version/ByteSource.h"
#include "version/PeVersionResource.h"


#include <algorithm>
#include <array>

namespace {

constexpr size_t nodeHeaderSize = 6;   // wLength, wValueLength, wType
constexpr size_t fixedPartSize = 52;   // VS_FIXEDFILEINFO
constexpr uint16_t textValue = 1;      // wType of a node whose value is text

size_t align4(size_t offset)
{
    // Rounds up to a multiple of four: 13 gives 16, and 16 stays 16.
    return (offset + 3) & ~size_t(3);
}

// One node of the tree; offsets into the block, `end` exclusive.
struct Node {
    size_t start = 0;
    size_t end = 0;
    size_t keyStart = 0;
    size_t keyLength = 0; // in UTF-16 units, without the terminating zero
    size_t valueStart = 0;
    size_t valueLength = 0; // as stored: bytes, or UTF-16 units for text
    uint16_t type = 0;
    size_t childrenStart = 0;
};

class Block {
public:
    // Keeps a pointer into `bytes` without copying, so the array must outlive the Block.
    explicit Block(const QByteArray& bytes) : m_data(reinterpret_cast<const unsigned char*>(bytes.constData())), m_size(size_t(bytes.size())) {}

    size_t size() const { return m_size; }

    // Checks no bounds: callers pass offsets already kept within a node.
    uint16_t u16(size_t offset) const { return uint16_t(m_data[offset] | (m_data[offset + 1] << 8)); }

    uint32_t u32(size_t offset) const { return uint32_t(u16(offset)) | (uint32_t(u16(offset + 2)) << 16); }

    // Reads the node at `offset`, which must end by `limit`. A node that claims
    // more than its parent holds is cut to the parent's end.
    bool node(size_t offset, size_t limit, Node& n) const
    {
        if (offset > limit || limit - offset < nodeHeaderSize)
            return false;
        const size_t length = u16(offset);
        if (length < nodeHeaderSize)
            return false;
        n.start = offset;
        // Example: a node at 8 with wLength 100 under a limit of 60 ends at 60, not 108.
        n.end = length > limit - offset ? limit : offset + length;
        n.valueLength = u16(offset + 2);
        n.type = u16(offset + 4);
        n.keyStart = offset + nodeHeaderSize;
        size_t at = n.keyStart;
        while (true) {
            // Scans two bytes at a time for the zero unit; a key that runs to the node's end
            // rejects the node.
            if (n.end - at < 2)
                return false; // the key has no terminating zero
            if (u16(at) == 0)
                break;
            at += 2;
        }
        n.keyLength = (at - n.keyStart) / 2;
        n.valueStart = std::min(align4(at + 2), n.end);
        // For text, wValueLength counts UTF-16 units, so 5 units take 10 bytes; otherwise it
        // counts bytes. Both start positions are clamped to the node's end, so a value that is too
        // long leaves no room for children instead of reaching past the node.
        const size_t valueBytes = n.type == textValue ? n.valueLength * 2 : n.valueLength;
        n.childrenStart = std::min(align4(n.valueStart + valueBytes), n.end);
        return true;
    }

    // Whether the node's key is `key`, ASCII letters compared without case.
    bool keyIs(const Node& n, QLatin1String key) const
    {
        if (n.keyLength != size_t(key.size()))
            return false;
        for (size_t i = 0; i < n.keyLength; ++i) {
            const uint16_t c = u16(n.keyStart + 2 * i);
            // Any unit above 0x7F fails the match, so only ASCII keys can match.
            if (c > 0x7F || toLower(char(c)) != toLower(key[qsizetype(i)].toLatin1()))
                return false;
        }
        return true;
    }

    // The first child of `parent` whose key is `key`.
    bool child(const Node& parent, QLatin1String key, Node& found) const
    {
        size_t at = parent.childrenStart;
        Node n;
        // Stops at the first node that cannot be read, so a damaged sibling hides every sibling
        // after it.
        while (node(at, parent.end, n)) {
            if (keyIs(n, key)) {
                found = n;
                return true;
            }
            at = align4(n.end); // each node is at least a header long, so this moves on
        }
        return false;
    }

    // The node's value as a zero-terminated UTF-16 text, never past the node.
    QString text(const Node& n) const
    {
        // A zero wValueLength means no text, even when bytes follow.
        if (n.valueLength == 0)
            return {};
        QString result;
        // Reads up to the first zero unit or the node's end, not by wValueLength.
        for (size_t at = n.valueStart; n.end - at >= 2; at += 2) {
            const uint16_t c = u16(at);
            if (c == 0)
                break;
            result.append(QChar(c));
        }
        return result;
    }

private:
    static char toLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

    const unsigned char* m_data;
    size_t m_size;
};

} // namespace

QString StringBlockKey(uint16_t languageId, uint16_t codePage)
{
    // Example: language 0x0409 and code page 1252 (0x04E4) give "040904E4"; each number becomes
    // four hex digits, zero-padded and in upper case.
    return QStringLiteral("%1%2").arg(languageId, 4, 16, QLatin1Char('0')).arg(codePage, 4, 16, QLatin1Char('0')).toUpper();
}

QString VersionNumberText(uint32_t mostSignificant, uint32_t leastSignificant)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(mostSignificant >> 16)
        .arg(mostSignificant & 0xFFFF)
        .arg(leastSignificant >> 16)
        .arg(leastSignificant & 0xFFFF);
}

QString FileOSText(uint32_t fileOS)
{
    switch (fileOS) {
    case 0x00001: return QStringLiteral("Windows 3.0 or later");
    case 0x00002: return QStringLiteral("16 bit OS/2 Presentation Manager");
    case 0x00003: return QStringLiteral("32 bit OS/2 Presentation Manager");
    case 0x00004: return QStringLiteral("32 bit Windows");
    case 0x10000: return QStringLiteral("MS-Dos");
    case 0x10001: return QStringLiteral("Windows 3.0 or later with MS-Dos");
    case 0x10004: return QStringLiteral("32 bit Windows with MS-Dos");
    case 0x20000: return QStringLiteral("16 bit OS/2");
    case 0x20002: return QStringLiteral("16 bit OS/2 with Presentation Manager");
    case 0x30000: return QStringLiteral("32 bit OS/2");
    case 0x30003: return QStringLiteral("32 bit OS/2 with Presentation Manager");
    case 0x40000: return QStringLiteral("Windows NT");
    case 0x40004: return QStringLiteral("Windows NT with 32 bit Windows");
    default: return QStringLiteral("Unknown");
    }
}

QString FileTypeText(uint32_t fileType)
{
    switch (fileType) {
    case 1: return QStringLiteral("Application");
    case 2: return QStringLiteral("Dynamic-Link Library");
    case 3: return QStringLiteral("Device Driver");
    case 4: return QStringLiteral("Font");
    case 5: return QStringLiteral("Virtual Device Driver");
    case 7: return QStringLiteral("Static-Link Library");
    default: return QStringLiteral("Unknown");
    }
}

QString FileSubTypeText(uint32_t fileType, uint32_t fileSubType)
{
    // Only driver and font types have named subtypes, and subtype 1 is the first name in each
    // table. Any other type gives an empty text rather than "Unknown".
    if (fileType == 3) {
        static const std::array<const char*, 10> drivers = {"Printer", "Keyboard", "Language",    "Display", "Mouse",
                                                            "Network", "System",   "Installable", "Sound",   "Communications"};
        if (fileSubType >= 1 && fileSubType <= drivers.size())
            return QString::fromLatin1(drivers[fileSubType - 1]);
        return QStringLiteral("Unknown");
    }
    if (fileType == 4) {
        static const std::array<const char*, 3> fonts = {"Raster", "Vector", "TrueType"};
        if (fileSubType >= 1 && fileSubType <= fonts.size())
            return QString::fromLatin1(fonts[fileSubType - 1]);
        return QStringLiteral("Unknown");
    }
    return {};
}

VersionInfo ParseVersionInfo(const QByteArray& bytes, uint16_t languageId, uint16_t codePage)
{
    VersionInfo info;
    const Block block(bytes);
    Node root;
    // A block too short for a header, or whose root key is unterminated, yields an all-empty
    // result.
    if (!block.node(0, block.size(), root))
        return info;

    // Without a fixed part nothing is taken, not even the strings; a value that
    // does not fit in its node is no fixed part either.
    if (root.valueLength < fixedPartSize || root.valueLength > root.end - root.valueStart)
        return info;
    // The check above keeps all 52 bytes inside the root node, so every read below, up to fixed +
    // 44, stays in bounds.
    const size_t fixed = root.valueStart;
    const uint32_t fileType = block.u32(fixed + 36);
    info.FileVersion = VersionNumberText(block.u32(fixed + 8), block.u32(fixed + 12));
    info.ProductVersion = VersionNumberText(block.u32(fixed + 16), block.u32(fixed + 20));
    info.FileOS = FileOSText(block.u32(fixed + 32));
    info.FileType = FileTypeText(fileType);
    info.FileSubType = FileSubTypeText(fileType, block.u32(fixed + 40));

    // The key is ASCII hex, so its Latin-1 form suits keyIs's ASCII comparison.
    const QByteArray key = StringBlockKey(languageId, codePage).toLatin1();
    Node stringFileInfo, table;
    // If StringFileInfo or the language block is missing, the fixed-part values are kept and the
    // eleven texts stay empty.
    if (!block.child(root, QLatin1String("StringFileInfo"), stringFileInfo)
        || !block.child(stringFileInfo, QLatin1String(key), table))
        return info;
    const std::pair<const char*, QString*> strings[] = {
        {"Comment", &info.Comment},
        {"CompanyName", &info.CompanyName},
        {"FileDescription", &info.FileDescription},
        {"InternalName", &info.InternalName},
        {"LegalCopyright", &info.LegalCopyright},
        {"LegalTradeMarks", &info.LegalTradeMarks},
        {"OriginalFileName", &info.OriginalFileName},
        {"PrivateBuild", &info.PrivateBuild},
        {"ProductName", &info.ProductName},
        {"ProductVersion", &info.ProductVersion},
        {"SpecialBuild", &info.SpecialBuild},
    };
    // A text found in the table replaces the fixed part's ProductVersion; a name that is not found
    // leaves its field as it was.
    for (const auto& [name, value] : strings) {
        Node n;
        if (block.child(table, QLatin1String(name), n))
            *value = block.text(n);
    }
    return info;
}

VersionInfo ReadVersionInfo(const ByteSource& file, uint16_t languageId, uint16_t codePage)
{
    const QByteArray resource = FindVersionResource(file);
    // With no resource, every field stays empty, including the version numbers.
    if (resource.isEmpty())
        return {};
    return ParseVersionInfo(resource, languageId, codePage);
}
