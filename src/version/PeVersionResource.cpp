#include "version/PeVersionResource.h"

#include "version/ByteSource.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Values and offsets of the published PE layout.
constexpr uint16_t dosMagic = 0x5A4D;          // "MZ"
constexpr uint32_t peSignature = 0x00004550;   // "PE\0\0"
constexpr uint32_t dosNewHeaderOffset = 0x3C;  // e_lfanew
constexpr uint32_t coffHeaderSize = 20;
constexpr uint16_t pe32Magic = 0x10B;
constexpr uint16_t pe32PlusMagic = 0x20B;
constexpr uint32_t sectionHeaderSize = 40;
constexpr uint32_t resourceDirectoryIndex = 2;
constexpr uint32_t rtVersion = 16;
constexpr uint32_t versionInfoId = 1;           // VS_VERSION_INFO
constexpr uint32_t usEnglish = 0x0409;
constexpr uint32_t directoryHeaderSize = 16;    // IMAGE_RESOURCE_DIRECTORY
constexpr uint32_t directoryEntrySize = 8;      // IMAGE_RESOURCE_DIRECTORY_ENTRY
constexpr uint32_t dataEntrySize = 16;          // IMAGE_RESOURCE_DATA_ENTRY
constexpr uint32_t highBit = 0x80000000u;

uint16_t u16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t u32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
        | (static_cast<uint32_t>(p[3]) << 24);
}

struct Section {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// Where the bytes of an image address (RVA) lie in the file.
class ImageMap {
public:
    ImageMap(const ByteSource& file, std::vector<Section> sections, uint32_t headersSize)
        : m_file(file), m_sections(std::move(sections)), m_headersSize(headersSize)
    {
    }

    // Reads `length` bytes at image address `rva`; false unless all of them are
    // backed by the file within one section (or within the headers).
    bool read(uint32_t rva, uint32_t length, void* out) const
    {
        const uint64_t end = uint64_t(rva) + length;
        for (const Section& s : m_sections) {
            const uint64_t start = s.virtualAddress;
            // The loader maps max(virtual, raw) bytes; only the raw ones come from the file.
            const uint64_t extent = std::max(s.virtualSize, s.rawSize);
            if (rva < start || rva >= start + extent)
                continue;
            const uint64_t inSection = rva - start;
            if (end - start > s.rawSize)
                return false; // past the section's bytes in the file
            return m_file.read(uint64_t(s.rawOffset) + inSection, length, out);
        }
        if (end <= m_headersSize)
            return m_file.read(rva, length, out);
        return false;
    }

private:
    const ByteSource& m_file;
    std::vector<Section> m_sections;
    uint32_t m_headersSize;
};

struct DirectoryEntry {
    uint32_t name;   // an ID, or an offset to a name when the high bit is set
    uint32_t target; // an offset to a subdirectory when the high bit is set, else to a data entry
};

// The entries of the resource directory at `offset` within the resource section.
bool readDirectory(const ImageMap& image, uint32_t resourceRva, uint32_t offset, std::vector<DirectoryEntry>& entries)
{
    unsigned char header[directoryHeaderSize];
    const uint64_t rva = uint64_t(resourceRva) + offset;
    if (rva > UINT32_MAX || !image.read(uint32_t(rva), sizeof header, header))
        return false;
    const uint32_t count = uint32_t(u16(header + 12)) + u16(header + 14);
    const uint64_t entriesRva = rva + directoryHeaderSize;
    const uint64_t bytes = uint64_t(count) * directoryEntrySize; // at most 1 MiB
    if (entriesRva + bytes > UINT32_MAX)
        return false;
    std::vector<unsigned char> raw(bytes);
    if (!image.read(uint32_t(entriesRva), uint32_t(bytes), raw.data()))
        return false;
    entries.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        entries[i] = {u32(&raw[i * directoryEntrySize]), u32(&raw[i * directoryEntrySize + 4])};
    return true;
}

// The entry with ID `id`, else (when `fallBackToFirst`) the first one, else none.
const DirectoryEntry* pickEntry(const std::vector<DirectoryEntry>& entries, uint32_t id, bool fallBackToFirst)
{
    for (const DirectoryEntry& e : entries)
        if (!(e.name & highBit) && e.name == id)
            return &e;
    return fallBackToFirst && !entries.empty() ? &entries.front() : nullptr;
}

} // namespace

QByteArray FindVersionResource(const ByteSource& file)
{
    // The DOS header and the offset of the PE header.
    unsigned char dos[64];
    if (!file.read(0, sizeof dos, dos) || u16(dos) != dosMagic)
        return {};
    const uint32_t peOffset = u32(dos + dosNewHeaderOffset);

    // Signature, COFF header and the start of the optional header: up to the
    // resource table's entry of the data directories in the larger, PE32+ form.
    constexpr uint32_t wanted = 4 + coffHeaderSize + 112 + 8 * (resourceDirectoryIndex + 1);
    unsigned char pe[wanted] = {};
    if (!file.contains(peOffset, 4 + coffHeaderSize))
        return {};
    const uint32_t got = uint32_t(std::min<uint64_t>(wanted, file.size() - peOffset));
    if (!file.read(peOffset, got, pe) || u32(pe) != peSignature)
        return {};
    const unsigned char* coff = pe + 4;
    const uint32_t sectionCount = u16(coff + 2);
    const uint32_t optionalSize = u16(coff + 16);
    const unsigned char* optional = coff + coffHeaderSize;
    const uint32_t optionalAvailable = got - (4 + coffHeaderSize);
    if (optionalAvailable < 2)
        return {};
    const uint16_t magic = u16(optional);
    uint32_t directoriesAt = 0; // offset of the data directories in the optional header
    if (magic == pe32Magic)
        directoriesAt = 96;
    else if (magic == pe32PlusMagic)
        directoriesAt = 112;
    else
        return {};
    const uint32_t resourceEntryEnd = directoriesAt + 8 * (resourceDirectoryIndex + 1);
    if (optionalSize < resourceEntryEnd || optionalAvailable < resourceEntryEnd)
        return {};
    const uint32_t directoryCount = u32(optional + directoriesAt - 4); // NumberOfRvaAndSizes
    if (directoryCount <= resourceDirectoryIndex)
        return {};
    const uint32_t headersSize = u32(optional + 60);
    const uint32_t resourceRva = u32(optional + directoriesAt + 8 * resourceDirectoryIndex);
    const uint32_t resourceSize = u32(optional + directoriesAt + 8 * resourceDirectoryIndex + 4);
    if (resourceRva == 0 || resourceSize == 0)
        return {};

    // The section table (at most 65535 entries of 40 bytes).
    const uint64_t sectionsAt = uint64_t(peOffset) + 4 + coffHeaderSize + optionalSize;
    const uint64_t sectionBytes = uint64_t(sectionCount) * sectionHeaderSize;
    if (sectionCount == 0 || !file.contains(sectionsAt, sectionBytes))
        return {};
    std::vector<unsigned char> table(sectionBytes);
    if (!file.read(sectionsAt, sectionBytes, table.data()))
        return {};
    std::vector<Section> sections(sectionCount);
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const unsigned char* s = &table[i * sectionHeaderSize];
        sections[i] = {u32(s + 12), u32(s + 8), u32(s + 16), u32(s + 20)};
    }
    const ImageMap image(file, std::move(sections), headersSize);

    // Three levels of directories: type, name, language. Exactly three steps are
    // taken, so an entry pointing back at its own directory cannot loop.
    std::vector<DirectoryEntry> entries;
    if (!readDirectory(image, resourceRva, 0, entries))
        return {};
    const DirectoryEntry* type = pickEntry(entries, rtVersion, false);
    if (!type || !(type->target & highBit))
        return {};
    if (!readDirectory(image, resourceRva, type->target & ~highBit, entries))
        return {};
    const DirectoryEntry* name = pickEntry(entries, versionInfoId, true);
    if (!name || !(name->target & highBit))
        return {};
    if (!readDirectory(image, resourceRva, name->target & ~highBit, entries))
        return {};
    const DirectoryEntry* language = pickEntry(entries, 0, false); // language-neutral first
    if (!language)
        language = pickEntry(entries, usEnglish, true);
    if (!language || (language->target & highBit))
        return {};

    unsigned char dataEntry[dataEntrySize];
    const uint64_t dataEntryRva = uint64_t(resourceRva) + language->target;
    if (dataEntryRva > UINT32_MAX || !image.read(uint32_t(dataEntryRva), sizeof dataEntry, dataEntry))
        return {};
    const uint32_t dataRva = u32(dataEntry);
    const uint32_t dataSize = uint32_t(std::min<uint64_t>(u32(dataEntry + 4), MaxVersionResourceSize));
    if (dataSize == 0)
        return {};
    QByteArray data(qsizetype(dataSize), Qt::Uninitialized);
    if (!image.read(dataRva, dataSize, data.data()))
        return {};
    return data;
}
