// libFuzzer target: the version reader on arbitrary bytes. Built with
// AddressSanitizer and UndefinedBehaviorSanitizer (see fuzz/CMakeLists.txt).

#include "version/ByteSource.h"
#include "version/VersionInfoParser.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As a file: DOS and PE headers, section table, resource directory, block.
    const MemoryByteSource file(data, size);
    const VersionInfo fromFile = ReadVersionInfo(file, 0x0409, 1252);

    // As a version block on its own, so that changes reach the block parser
    // without having to keep a PE file valid on the way. fromRawData does not
    // copy: a read past the input is caught.
    const QByteArray block = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const VersionInfo fromBlock = ParseVersionInfo(block, 0x0409, 1200);

    // Without a fixed part there are no values at all.
    if (fromBlock.FileVersion.isEmpty() && !(fromBlock == VersionInfo()))
        __builtin_trap();
    if (fromFile.FileVersion.isEmpty() && !(fromFile == VersionInfo()))
        __builtin_trap();
    return 0;
}
