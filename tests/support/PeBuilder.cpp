/*
 * Builds PE images and VS_VERSIONINFO blocks in memory, little-endian throughout.
 * BuildVersionResource nests versionNode calls from the strings up to the root, and each node
 * measures itself once its children are in. BuildPeFile puts the DOS, COFF and optional headers
 * and the section table into the first 0x200 bytes, then 0xCC code bytes, then a resource tree.
 * Every type in that tree leads to one shared name, language and data entry. Part offsets are
 * first taken from the section's own start and are shifted by its file offset at the end.
 */
#include "support/PeBuilder.h"

namespace {

// Writes v's low 16 bits, low byte first, over bytes at and at+1, which must already exist in b.
void put16(QByteArray& b, qsizetype at, uint32_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void put32(QByteArray& b, qsizetype at, uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

void append16(QByteArray& b, uint32_t v)
{
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

void append32(QByteArray& b, uint32_t v)
{
    append16(b, v & 0xFFFF);
    append16(b, v >> 16);
}

// Pads the whole buffer to a multiple of 4. Nodes start at offset 0 of their own buffer and the
// parent pads before appending one, so alignment inside a node matches alignment in the file.
void pad4(QByteArray& b)
{
    while (b.size() % 4)
        b.append('\0');
}

QByteArray utf16z(const QString& text)
{
    QByteArray b;
    for (QChar c : text)
        append16(b, c.unicode());
    append16(b, 0);
    return b;
}

// One node: header, key, value, children, each part on a 4-byte boundary.
QByteArray versionNode(const QString& key, const QByteArray& value, uint16_t valueLength, uint16_t type,
                       const QList<QByteArray>& children = {})
{
    QByteArray b(6, '\0');
    b += utf16z(key);
    pad4(b);
    b += value;
    for (const QByteArray& child : children) {
        pad4(b);
        b += child;
    }
    // The length is written last, so it covers key, value and children but no padding after the
    // last child; "Translation" with a 4-byte value gives 6 + 24 = 30, padded to 32, plus 4 = 36.
    put16(b, 0, uint32_t(b.size()));
    put16(b, 2, valueLength);
    put16(b, 4, type);
    return b;
}

// Rounds v up to a multiple of a, which must be non-zero: alignUp(0x201, 0x200) is 0x400.
uint32_t alignUp(uint64_t v, uint32_t a)
{
    return uint32_t((v + a - 1) / a * a);
}

} // namespace

QByteArray BuildVersionResource(const VersionResourceLayout& layout)
{
    QByteArray fixed;
    if (layout.fixedPart) {
        // Thirteen 32-bit fields make 52 bytes; with fixedPart false the root has an empty value
        // and a value length of 0.
        for (uint32_t v : {0xFEEF04BDu, 0x00010000u, layout.fileVersionMS, layout.fileVersionLS, layout.productVersionMS,
                           layout.productVersionLS, 0x3Fu, 0u, layout.fileOS, layout.fileType, layout.fileSubType, 0u, 0u})
            append32(fixed, v);
    }
    QList<QByteArray> tables;
    for (const VersionStringBlock& block : layout.blocks) {
        QList<QByteArray> strings;
        for (const auto& [name, value] : block.values)
            strings.push_back(versionNode(name, utf16z(value), uint16_t(value.size() + 1), 1));
        tables.push_back(versionNode(block.key, {}, 0, 1, strings));
    }
    QByteArray translation;
    append16(translation, 0x0409);
    append16(translation, 1252);
    const QByteArray var = versionNode(QStringLiteral("Translation"), translation, 4, 0);
    QList<QByteArray> children;
    // With no blocks the StringFileInfo node is left out; VarFileInfo is always present.
    if (!tables.isEmpty())
        children.push_back(versionNode(QStringLiteral("StringFileInfo"), {}, 0, 1, tables));
    children.push_back(versionNode(QStringLiteral("VarFileInfo"), {}, 0, 1, {var}));
    return versionNode(QStringLiteral("VS_VERSION_INFO"), fixed, uint16_t(fixed.size()), 0, children);
}

PeFile BuildPeFile(const PeLayout& layout)
{
    constexpr uint32_t fileAlignment = 0x200, sectionAlignment = 0x1000;
    const bool plus = layout.format == PeFormat::Pe32Plus;
    const uint32_t optionalSize = plus ? 240 : 224;
    const uint32_t sectionCount = layout.resourceSection ? 2 : 1;
    PeFile pe;

    // DOS header; the PE header follows at 0x80.
    QByteArray b(0x80, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    pe.peOffset = 0x80;
    put32(b, 0x3C, pe.peOffset);
    b += QByteArray("PE\0\0", 4);
    QByteArray coff(20, '\0');
    put16(coff, 0, plus ? 0x8664 : 0x14C);
    put16(coff, 2, sectionCount);
    put16(coff, 16, optionalSize);
    put16(coff, 18, 0x2102);
    b += coff;

    const uint32_t codeRaw = alignUp(layout.codeSize, fileAlignment);
    const uint32_t codeVa = sectionAlignment;
    const uint32_t resourceVa = codeVa + alignUp(layout.codeSize, sectionAlignment);

    // The resource section, laid out from its own start.
    QByteArray r;
    uint32_t versionAt = 0;
    if (layout.resourceSection) {
        const bool version = !layout.versionResource.isEmpty();
        // Type directory: a named type first, then (by ID) the version and a manifest.
        auto directory = [&](uint32_t named, uint32_t ids) {
            QByteArray d(16, '\0');
            put16(d, 12, named);
            put16(d, 14, ids);
            return d;
        };
        // The named entry and the manifest entry are always present, the version entry only with a
        // version; with three entries the parts fall at 40, 64, 88, 104 and 120.
        const uint32_t typeEntries = 1 + (version ? 1 : 0) + 1;
        const uint32_t nameDirAt = 16 + 8 * typeEntries;
        const uint32_t languageDirAt = nameDirAt + 16 + 8;
        const uint32_t dataEntryAt = languageDirAt + 16 + 8;
        const uint32_t typeNameAt = dataEntryAt + 16;
        const uint32_t dataAt = typeNameAt + 16;
        // Entries leading to a directory or to the name string carry the high bit; the language
        // entry points at the data entry without it.
        r = directory(1, typeEntries - 1);
        append32(r, 0x80000000u | typeNameAt);
        append32(r, 0x80000000u | nameDirAt);
        if (version) {
            append32(r, 16); // RT_VERSION
            append32(r, 0x80000000u | nameDirAt);
        }
        append32(r, 24); // RT_MANIFEST, here sharing the version's subtree
        append32(r, 0x80000000u | nameDirAt);
        r += directory(0, 1);
        append32(r, layout.versionNameId);
        append32(r, 0x80000000u | languageDirAt);
        r += directory(0, 1);
        append32(r, 0x0409);
        append32(r, dataEntryAt);
        append32(r, resourceVa + dataAt);
        append32(r, uint32_t(version ? layout.versionResource.size() : 4));
        append32(r, 0);
        append32(r, 0);
        // A 16-bit length of 3 and three UTF-16 units make 8 bytes, padded to the 16 that dataAt
        // reserves.
        QByteArray name;
        append16(name, 3);
        name += QByteArray("M\0U\0I\0", 6);
        name.resize(16, '\0');
        r += name;
        // Here r.size() equals dataAt, so the data entry's address and versionAt name the same
        // bytes; any change above must keep that.
        versionAt = uint32_t(r.size());
        r += version ? layout.versionResource : QByteArray(4, '\0');
        pe.typeDirectoryOffset = 0;
        pe.nameDirectoryOffset = nameDirAt;
        pe.languageDirectoryOffset = languageDirAt;
        pe.dataEntryOffset = dataEntryAt;
    }
    // The unpadded size goes to the data directory and the virtual size; the copy padded to 0x200
    // is what the file holds and sets the raw size.
    const uint32_t resourceSize = uint32_t(r.size());
    pe.resources = r;
    pe.resources.resize(alignUp(uint32_t(r.size()), fileAlignment), '\0');

    // Optional header.
    QByteArray o(optionalSize, '\0');
    put16(o, 0, plus ? 0x20B : 0x10B);
    put32(o, 32, sectionAlignment);
    put32(o, 36, fileAlignment);
    put32(o, 56, resourceVa + alignUp(resourceSize, sectionAlignment)); // SizeOfImage
    put32(o, 60, fileAlignment);                                         // SizeOfHeaders
    const uint32_t directoriesAt = plus ? 112 : 96;
    put32(o, directoriesAt - 4, 16);
    if (layout.resourceSection) {
        put32(o, directoriesAt + 16, resourceVa);
        put32(o, directoriesAt + 20, resourceSize);
    }
    pe.optionalOffset = uint32_t(b.size());
    b += o;

    // Section table.
    const uint64_t resourceRaw = layout.resourceFileOffset ? layout.resourceFileOffset : fileAlignment + codeRaw;
    auto section = [&](const char* name, uint32_t va, uint32_t virtualSize, uint32_t rawSize, uint64_t rawAt,
                       uint32_t flags) {
        QByteArray s(40, '\0');
        for (int i = 0; name[i]; ++i)
            s[i] = name[i];
        put32(s, 8, virtualSize);
        put32(s, 12, va);
        put32(s, 16, rawSize);
        put32(s, 20, uint32_t(rawAt));
        put32(s, 36, flags);
        return s;
    };
    pe.sectionTableOffset = uint32_t(b.size());
    b += section(".text", codeVa, layout.codeSize, codeRaw, fileAlignment, 0x60000020);
    if (layout.resourceSection)
        b += section(".rsrc", resourceVa, resourceSize, uint32_t(pe.resources.size()), resourceRaw, 0x40000040);
    // Headers must fit before .text's raw offset of 0x200; the largest set, PE32+ with two
    // sections, takes 128 + 4 + 20 + 240 + 80 = 472 bytes.
    b.resize(fileAlignment, '\0');
    b += QByteArray(codeRaw, char(0xCC));

    pe.resourceOffset = resourceRaw;
    if (layout.resourceSection) {
        // Without a resource section these offsets stay 0, while resourceOffset is still set.
        pe.typeDirectoryOffset += resourceRaw;
        pe.nameDirectoryOffset += resourceRaw;
        pe.languageDirectoryOffset += resourceRaw;
        pe.dataEntryOffset += resourceRaw;
        pe.versionOffset = resourceRaw + versionAt;
        // A chosen offset leaves a hole, so the resources are not appended and the bytes end after
        // the code.
        if (!layout.resourceFileOffset)
            b += pe.resources;
    }
    pe.bytes = b;
    return pe;
}

QByteArray BuildVersionedPe(PeFormat format, const QString& key, const QList<std::pair<QString, QString>>& values)
{
    VersionResourceLayout version;
    version.blocks = {{key, values}};
    PeLayout layout;
    layout.format = format;
    layout.versionResource = BuildVersionResource(version);
    return BuildPeFile(layout).bytes;
}
