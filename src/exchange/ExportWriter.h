#pragma once

#include "exchange/ExportEntries.h"
#include "exchange/ExportSink.h"
#include "exchange/ExportSplicer.h"
#include "scan/walk/ThreadVisitors.h"

#include <cstdint>
#include <memory>

// Writes the entries a walk tells it as a scan export, the JSON array
// [1, 2, {metadata}, [folder ...]] that other disk-usage tools read too, with
// the extended fields (mode, mtime, uid, gid). Names go out as their bytes;
// '"', '\' and control characters are escaped.
//
// Each walking thread writes the parts of the tree it walks through a visitor
// of its own (threadVisitor()); the splicer streams them out in tree order.
// Memory does not grow with the tree: what waits too long goes to a temporary file.
class ExportWriter : public ThreadVisitors {
public:
    struct Header {
        const char* programVersion = "";
        bool compressed = false;   // gzip the output (through zlib)
        int64_t timestamp = 0;     // seconds since the epoch
        uint64_t clusterSize = 0;  // the cluster size the sizes were counted with
        // Bytes of blocks that may wait in memory for their turn.
        size_t memoryBudget = ExportSplicer::defaultMemoryBudget;
    };

    ExportWriter(int fd, const Header& header);
    ~ExportWriter() override;

    // Ends the export (after the top folder has been left and every walking
    // thread is done) and writes out the rest. Returns 0 or the errno of the
    // first failure.
    int finish();
    // Fields (ExportEntries::Unknown) left out of the entries told from now
    // on; for a writer told from one thread only, not by a walk.
    void setUnknown(int fields) { m_first.setUnknown(fields); }
    // Blocks that had to wait in the temporary file.
    uint64_t spilled() const { return m_splicer.spilled(); }

private:
    std::unique_ptr<WalkVisitor> newThreadVisitor() override;

    ExportSink m_sink;
    ExportSplicer m_splicer;
    ExportEntries m_first; // thread 0's, the export's top folder first
};
