#pragma once

#include "exchange/ScanArchive.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>

class ExportInput;

// What reading an export gave: the tree, or why there is none.
struct ExportReadResult {
    ScanArchive archive;
    QString error;          // empty when the whole file was read
    uint64_t errorOffset = 0; // the byte (of the uncompressed data) where reading stopped
    bool hasOffset = false;   // false: the file could not even be opened
    bool ok() const { return error.isEmpty(); }
    // "at byte N: reason" (only the reason when the file could not be opened).
    QString message() const;
};

// Reads a scan export (the JSON array [1, MINOR, {metadata}, [folder ...]])
// into a compact tree. Names keep their bytes: only the JSON escapes are
// decoded. Bad input of any kind ends the read with a reason and an offset;
// the parser is iterative and caps nesting, strings and numbers, so no file
// can make it crash, loop or hold memory beyond what its entries need.
class ExportReader {
public:
    static constexpr int maxDepth = 65536;         // nested folders
    static constexpr size_t maxString = 65535;     // bytes of any one string
    static constexpr int maxValueDepth = 64;       // nesting of skipped, unknown values

    // The tree may take at most `memoryLimit` bytes; the default is half of
    // the machine's memory (DefaultMemoryLimit).
    static ExportReadResult read(ExportInput& input, size_t memoryLimit = defaultMemoryLimit());
    static size_t defaultMemoryLimit();
    // Opens `path` ("-": standard input; gzip or plain) and reads it; it stops
    // with the error "cancelled" once `cancel` is set.
    static ExportReadResult readFile(const QByteArray& path, const std::atomic<bool>* cancel = nullptr);
};
