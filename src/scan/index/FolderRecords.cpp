/*
 * Records the folders one walking thread enters, drawing room from the shared ScanRecording 1024
 * records at a time, so the budget is touched once per batch rather than per folder. An id packs
 * the thread number above a 40-bit index into that thread's records.
 */
#include "scan/index/FolderRecords.h"

#include "scan/index/ScanRecording.h"

#include <limits>

uint64_t FolderRecords::open(ino_t inode, uint64_t parent, uint32_t depth, const struct stat& st)
{
    if (m_records.size() == m_granted) {
        if (m_recording.full() || !m_recording.grant(ScanRecording::grantRecords))
            return none;
        m_granted += ScanRecording::grantRecords;
    }
    FolderRecord record;
    record.inode = inode;
    record.parent = parent;
    record.changedSeconds = st.st_ctim.tv_sec;
    record.changedNanoseconds = static_cast<uint32_t>(st.st_ctim.tv_nsec);
    record.depth = depth;
    m_records.push_back(record);
    // Thread 2's fourth record, for example, gets the id (2 << 40) | 3.
    return (uint64_t{m_number} << indexBits) | (m_records.size() - 1);
}

void FolderRecords::addFiles(uint64_t id, const FolderSums& sums)
{
    if (id != none)
        m_records[indexOf(id)].sums += sums;
}

void FolderRecords::addUnread(uint64_t id)
{
    if (id != none && m_records[indexOf(id)].unread < std::numeric_limits<uint32_t>::max())
        ++m_records[indexOf(id)].unread;
}
