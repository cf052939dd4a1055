#pragma once

#include "scan/FolderScan.h"
#include "format/NumberFormat.h"
#include "report/ReportRow.h"
#include "report/SortState.h"

#include <QString>

struct LocaleFormat;

struct ScanResult {
    ReportRows rows;           // in display order
    DisplayUnit unit;          // the unit the rows' sizes are shown in
    QString summaryLine;       // "N items in PATH; actual size ...; efficiency N%[; N excluded]"
    long double grandActual = 0;
    long double grandAllocated = 0;
    int listError = 0;         // errno when the folder itself could not be listed
    bool cancelled = false;    // stopped by the cancel flag: no rows, no summary line
    // Every folder that could not be read, paths relative to the scanned folder:
    // the sums leave out what they hold.
    UnreadFolders unread;
    // Entries left out of the scan anywhere under the folder: rows marked
    // excluded and what their folders' subtrees left out (a folder left out
    // counts once).
    uint64_t excluded = 0;
};

// Makes one row per entry of `listing` and the summary rows the options ask for,
// fills the slices, sorts the rows and makes the summary line, for a unit. The
// listing may come from a walk or from an imported export: the rows do not
// depend on which. The rows take the listing's names, and its entries are let
// go before the sort: pass it with std::move when it is not needed afterwards.
ScanResult ReportFromListing(FolderListing listing, const ScanRequest& request, const DisplayUnit& unit,
                             const SortState& sort, const LocaleFormat& format);

// ReportFromListing(ListFolder(request)), with each row made as soon as the walk
// has finished its entry: the whole listing is never held. A cancelled listing
// gives a result marked cancelled, without rows. A plain function: safe to run
// on a worker thread.
ScanResult ScanFolder(const ScanRequest& request, const DisplayUnit& unit, const SortState& sort,
                      const LocaleFormat& format);
