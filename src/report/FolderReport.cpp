/*
 * Both functions feed rows into one ReportBuilder and end with its finish(): ReportFromListing
 * from a finished listing, ScanFolder by handing the builder to ListFolder so entries arrive
 * during the walk.
 */
#include "report/FolderReport.h"

#include "report/ReportBuilder.h"

ScanResult ReportFromListing(FolderListing listing, const ScanRequest& request, const DisplayUnit& unit,
                             const SortState& sort, const LocaleFormat& format)
{
    ReportBuilder builder(request, unit, sort, format);
    if (!listing.cancelled) {
        builder.expect(listing.entries.size());
        for (FolderEntry& item : listing.entries)
            builder.take(std::move(item));
        // Swapping with an empty vector frees the capacity as well, which clear() would keep.
        std::vector<FolderEntry>().swap(listing.entries); // the rows hold what is still needed
    }
    return builder.finish(listing);
}

ScanResult ScanFolder(const ScanRequest& request, const DisplayUnit& unit, const SortState& sort,
                      const LocaleFormat& format)
{
    ReportBuilder builder(request, unit, sort, format);
    const FolderListing listing = ListFolder(request, builder);
    return builder.finish(listing);
}
