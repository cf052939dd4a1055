#pragma once

#include "version/VersionInfo.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class ByteSource;

// Reading version information: the VS_VERSIONINFO block of a Windows file,
// a tree of nodes (length, value length, type, UTF-16 key, value, children),
// each on a 4-byte boundary. Plain functions over bytes, safe on any thread and
// on any input: a damaged block gives empty values.

// The values of a version information block. Empty unless the block has a
// fixed part (VS_FIXEDFILEINFO); then FileVersion, ProductVersion, FileOS,
// FileType and FileSubType come from it, and the string values (ProductVersion
// over the fixed one) from the string block "\StringFileInfo\<key>\", where
// <key> is `languageId` and `codePage` as eight upper-case hex digits.
VersionInfo ParseVersionInfo(const QByteArray& block, uint16_t languageId, uint16_t codePage);

// The values of the version resource of a PE file (see FindVersionResource);
// all empty when it has none.
VersionInfo ReadVersionInfo(const ByteSource& file, uint16_t languageId, uint16_t codePage);

// The string block key, e.g. "040904E4".
QString StringBlockKey(uint16_t languageId, uint16_t codePage);

// Texts of the fixed part.
QString VersionNumberText(uint32_t mostSignificant, uint32_t leastSignificant); // "4.0.0.950"
QString FileOSText(uint32_t fileOS);
QString FileTypeText(uint32_t fileType);
// Empty for file types other than drivers (3) and fonts (4).
QString FileSubTypeText(uint32_t fileType, uint32_t fileSubType);
