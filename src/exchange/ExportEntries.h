#pragma once

#include "scan/walk/WalkVisitor.h"

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ExportSplicer;

// One walking thread's side of an export: formats the entries it is told as
// the export's JSON into a block of its own and hands full blocks to the
// splicer, which puts every thread's parts in order.
//
// A folder's head ({"name":...}) goes out before its entries, but whether its
// listing was complete is known only after them: while a folder is being
// listed its head stays editable, in the block or, once the block had to go,
// held back as a part of its own that follows when the listing ends.
class ExportEntries : public WalkVisitor {
public:
    // home: the part this thread writes to outside of parts it is given (null: none).
    ExportEntries(ExportSplicer& splicer, WalkPart* home);
    ~ExportEntries() override;

    void file(const char* name, const struct stat& st) override;
    void enterFolder(const char* name, const struct stat& st) override;
    void listed(bool complete) override;
    void leaveFolder() override;
    void unreadFolder(const char* name, const struct stat& st) override;
    void skippedFolder(const char* name, const struct stat& st, Skipped why) override;
    void excludedEntry(const char* name, const struct stat& st) override;

    WalkPart* handOff() override;
    void placePart(WalkPart* part) override;
    void beginPart(WalkPart* part) override;
    void endPart() override;

    // Appends raw text (the export's opening and closing brackets).
    void raw(const char* text);
    // Hands what is written so far to the splicer.
    void seal();

    static constexpr size_t blockSize = 256 * 1024;

    // Fields the entries told from now on do not know (an export written from
    // a kept tree, which holds no owners): they are left out, not made up.
    enum Unknown { knownAll = 0, unknownOwner = 1, unknownMode = 2, unknownModified = 4, unknownDevice = 8 };
    void setUnknown(int fields) { m_unknown = fields; }

private:
    enum Extra { none = 0, readError = 1, otherFileSystem = 2, excludedByPattern = 4 };
    struct Listing {
        size_t start = 0;            // the head, [start, end) in the block...
        size_t end = 0;
        WalkPart* held = nullptr;    // ...or held back as this part
        std::string head;            // with its text
    };
    void info(const char* name, const struct stat& st, int extra);
    void separator();
    void folderStart(const char* name, const struct stat& st, int extra);
    // Room for `length` more bytes at the end of the block: where to write them.
    char* room(size_t length);
    void put(const char* text, size_t length);

    ExportSplicer& m_splicer;
    WalkPart* m_home;
    std::vector<WalkPart*> m_parts;  // the parts being written, innermost last
    std::unique_ptr<char[]> m_block;  // [0, m_used) written, m_capacity bytes
    size_t m_used = 0;
    size_t m_capacity = 0;
    std::vector<dev_t> m_devices;    // the open folders' devices, outermost first
    std::vector<Listing> m_listings; // folders entered whose listing is not done
    int m_unknown = knownAll;
};
