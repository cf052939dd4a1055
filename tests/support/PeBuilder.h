#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

// Builds minimal Windows PE files with a version resource, for tests and for
// the fuzzer's seeds. The layout follows the published PE and VS_VERSIONINFO
// formats; the offsets of every part are returned so tests can damage them.

// One string block of the string table: its key ("040904E4") and its values.
struct VersionStringBlock {
    QString key;
    QList<std::pair<QString, QString>> values;
};

// What a built version resource holds: whether it has the fixed part, the
// fixed part's numbers, and the string blocks, in order.
struct VersionResourceLayout {
    bool fixedPart = true;
    uint32_t fileVersionMS = 0x00010002; // 1.2
    uint32_t fileVersionLS = 0x00030004; // .3.4
    uint32_t productVersionMS = 0x00010002;
    uint32_t productVersionLS = 0x00000003;
    uint32_t fileOS = 0x40004;
    uint32_t fileType = 1;
    uint32_t fileSubType = 0;
    QList<VersionStringBlock> blocks;
};

// The VS_VERSIONINFO block: root, fixed part, StringFileInfo with the blocks,
// and a VarFileInfo with a translation.
QByteArray BuildVersionResource(const VersionResourceLayout& layout);

enum class PeFormat { Pe32, Pe32Plus };

struct PeLayout {
    PeFormat format = PeFormat::Pe32;
    QByteArray versionResource;    // empty: no RT_VERSION resource
    bool resourceSection = true;   // false: no resources at all
    uint32_t versionNameId = 1;    // the resource's ID
    uint32_t codeSize = 0x200;     // bytes of the code section before the resources
    // File offset of the resource section; 0 puts it right after the code.
    // A larger offset leaves a hole: write `resources` there yourself.
    uint64_t resourceFileOffset = 0;
};

struct PeFile {
    QByteArray bytes;            // the whole file (up to the hole, when there is one)
    QByteArray resources;        // the resource section's raw bytes
    uint32_t peOffset = 0;       // "PE\0\0"
    uint32_t optionalOffset = 0; // the optional header
    uint32_t sectionTableOffset = 0;
    uint64_t resourceOffset = 0; // file offsets of the resource section and its parts
    uint64_t typeDirectoryOffset = 0;
    uint64_t nameDirectoryOffset = 0;
    uint64_t languageDirectoryOffset = 0;
    uint64_t dataEntryOffset = 0;
    uint64_t versionOffset = 0;  // the version resource's first byte
};

PeFile BuildPeFile(const PeLayout& layout);

// A PE file of the given format with one string block `key` holding `values`.
QByteArray BuildVersionedPe(PeFormat format, const QString& key, const QList<std::pair<QString, QString>>& values);
