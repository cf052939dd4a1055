/*
 * Writes the export JSON from a walk: the constructor opens the outer array with the metadata in
 * the splicer's root part, other threads get visitors made with a null part, and finish() closes
 * the array, then drains the splicer before closing the sink.
 */
#include "exchange/ExportWriter.h"

#include <string>

ExportWriter::ExportWriter(int fd, const Header& header)
    : ThreadVisitors(m_first), m_sink(fd, header.compressed), m_splicer(m_sink, header.memoryBudget),
      m_first(m_splicer, m_splicer.root())
{
    const std::string metadata = std::string("[1,2,{\"progname\":\"trovalix-report\",\"progver\":\"")
        + header.programVersion + "\",\"timestamp\":" + std::to_string(header.timestamp)
        + ",\"cluster_size\":" + std::to_string(header.clusterSize) + "},\n";
    m_first.raw(metadata.c_str());
}

ExportWriter::~ExportWriter() = default;

std::unique_ptr<WalkVisitor> ExportWriter::newThreadVisitor()
{
    return std::make_unique<ExportEntries>(m_splicer, nullptr);
}

int ExportWriter::finish()
{
    m_first.raw("]\n");
    m_first.seal();
    const int error = m_splicer.finish();
    const int closed = m_sink.close();
    return error != 0 ? error : closed;
}
