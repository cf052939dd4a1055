#pragma once

#include "scan/walk/Descriptor.h"
#include "scan/FolderEntrySink.h"
#include "report/FolderReport.h"

// Makes a report from a folder's entries as they come: one row per entry,
// made when the entry is taken, then (finish) the summary rows, the slices,
// the order and the summary line. A walk hands its entries straight in, so no
// whole listing is held beside the rows. Honours the request's cancel flag
// while rows are made (reading file versions takes a while).
class ReportBuilder : public FolderEntrySink {
public:
    // Keeps references to all four: they must outlive the builder.
    ReportBuilder(const ScanRequest& request, const DisplayUnit& unit, const SortState& sort,
                  const LocaleFormat& format);

    void expect(size_t count) override;
    void take(FolderEntry&& entry) override;

    // The report, given how the listing went (its entries, if any, are not
    // read). Call once, after the last entry.
    ScanResult finish(const FolderListing& listing);

private:
    bool cancelRequested() const;

    const ScanRequest& m_request;
    const DisplayUnit& m_unit;
    const SortState& m_sort;
    const LocaleFormat& m_format;
    Descriptor m_versionFolder;  // where file versions are read; -1 when they are not
    ScanResult m_result;
    UnreadFolders m_entriesUnread; // the entries' own, in listing order
    long double m_filesActual = 0, m_filesAllocated = 0;
    long double m_grandActual = 0, m_grandAllocated = 0;
    uint64_t m_excluded = 0;
};
