#pragma once

#include <QByteArray>

class ByteSource;

// The largest version resource read: its length field has 16 bits.
inline constexpr size_t MaxVersionResourceSize = 0x10000;

// The bytes of the version resource (RT_VERSION, preferably ID 1) of a Windows
// executable, library, driver or font in the PE32 or PE32+ format, or an empty
// array when the file is not such a file, has no version resource, or is
// damaged on the way to it. Reads only the headers, the section table, the
// resource directory entries on the path to the resource, and the resource
// itself (at most MaxVersionResourceSize bytes); every offset and size taken
// from the file is checked against the file before it is used.
QByteArray FindVersionResource(const ByteSource& file);
