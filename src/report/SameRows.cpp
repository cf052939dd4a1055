/*
 * Decides whether two row lists are the same, field by field. sameUnread compares the unread count
 * and the listed paths and errors, pair by pair in order. sameRow adds the name, kind, byte
 * counts, times, mode, inode, version, percentages and rounded sizes. SameRows pairs rows by
 * index, so the same rows in a different order differ.
 */
#include "report/SameRows.h"

namespace {

bool sameUnread(const UnreadFolders& a, const UnreadFolders& b)
{
    if (a.count != b.count || a.first.size() != b.first.size())
        return false;
    for (size_t i = 0; i < a.first.size(); ++i)
        if (a.first[i].path != b.first[i].path || a.first[i].error != b.first[i].error)
            return false;
    return true;
}

bool sameRow(const ReportRow& a, const ReportRow& b)
{
    return a.rawName == b.rawName && a.kind == b.kind && a.actualBytes() == b.actualBytes()
        && a.allocatedBytes() == b.allocatedBytes() && a.hasModified == b.hasModified && a.modified == b.modified
        && a.hasMode == b.hasMode && a.mode == b.mode && a.inode == b.inode && a.version() == b.version() && a.efficiency == b.efficiency
        && a.hasSlice == b.hasSlice && a.slice == b.slice && a.shownActual == b.shownActual
        && a.shownAllocated == b.shownAllocated
        && sameUnread(a.unread(), b.unread());
}

} // namespace

bool SameRows(const ReportRows& a, const ReportRows& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameRow(a[i], b[i]))
            return false;
    return true;
}
