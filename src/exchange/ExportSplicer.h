#pragma once

#include "scan/walk/WalkVisitor.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class ExportSink;
struct ExportPiece;

// Puts the parts of an export that several threads write at once into tree
// order and streams them to the sink as soon as everything before them is out.
// A part is a run of blocks (bytes) and of other parts placed in it; the export
// is the root part with every placed part in its place.
//
// Blocks that cannot go out yet wait in memory up to a budget; past it they
// are spilled to an unnamed temporary file (TMPDIR) and read back in their
// turn, the space freed as they go (where there is no temporary file to be
// had, they wait in memory). Memory stays flat whatever the tree; the
// parts waiting are capped too: past the cap, newPart(true) refuses and the
// walk keeps its sub-folders on the thread that found them.
//
// Every call may come from any thread; one part is filled by one thread at a time.
class ExportSplicer {
public:
    static constexpr size_t defaultMemoryBudget = 16 << 20;
    static constexpr size_t maxWaitingParts = 4096;

    ExportSplicer(ExportSink& sink, size_t memoryBudget = defaultMemoryBudget);
    ~ExportSplicer();
    ExportSplicer(const ExportSplicer&) = delete;
    ExportSplicer& operator=(const ExportSplicer&) = delete;

    // The part the export begins with.
    WalkPart* root() { return m_root; }
    // A part to be placed somewhere; `device` is the device of the folder it is
    // placed in. Null when `mayRefuse` and too many parts wait already.
    WalkPart* newPart(dev_t device, bool mayRefuse);
    // The device given to newPart().
    static dev_t deviceOf(const WalkPart* part);
    // Appends `length` bytes at `data` to `part` (copied, or written out at
    // once when it is their turn) and sends out what may go now.
    void append(WalkPart* part, const char* data, size_t length);
    // Places `child` at the current end of `part`.
    void place(WalkPart* part, WalkPart* child);
    // Nothing more comes to `part`.
    void end(WalkPart* part);
    // Ends the root part and sends out everything. Returns 0, or the errno of
    // the first failure (of the sink, or reading back the temporary file); EIO
    // when some part placed in the export never ended.
    int finish();
    // Blocks spilled to the temporary file so far.
    uint64_t spilled() const;

private:
    void drain(std::unique_lock<std::mutex>& lock);
    void writeOut(const ExportPiece& piece);
    bool spill(const char* data, size_t length, uint64_t& offset);
    void fail(int error);
    void release(WalkPart* part);

    ExportSink& m_sink;
    size_t m_memoryBudget;
    mutable std::mutex m_mutex;
    WalkPart* m_root = nullptr;
    WalkPart* m_allParts = nullptr;   // every part not freed yet (a list through WalkPart)
    std::vector<WalkPart*> m_front;   // the part going out, inside the ones it is placed in
    bool m_draining = false;          // a thread is sending out
    size_t m_inMemory = 0;            // bytes of blocks waiting in memory
    size_t m_waitingParts = 0;
    int m_spillFd = -1;
    bool m_spillFailed = false;       // no temporary file to be had: blocks wait in memory
    uint64_t m_spillEnd = 0;
    uint64_t m_spilled = 0;
    int m_error = 0;
    std::vector<char> m_readBack;     // the draining thread's buffer for spilled blocks
};
