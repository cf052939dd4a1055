// What recording the scan index adds to a scan: the folder is scanned ROUNDS
// times with the index and ROUNDS times without, alternately (warm cache: one
// round of each runs first, uncounted), and the medians are printed with the
// folders the index kept and its bytes.
//
//   index_cost FOLDER [ROUNDS] [THREADS]
//
// Build (after the project):
//   cmake --build build --target bench_index_cost   (then build/bench/bench_index_cost)
#include "scan/FolderScan.h"
#include "scan/index/ScanIndex.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: index_cost FOLDER [ROUNDS] [THREADS]\n");
        return 2;
    }
    QByteArray folder(argv[1]);
    if (!folder.endsWith('/'))
        folder += '/';
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    using Clock = std::chrono::steady_clock;

    ScanRequest request;
    request.path = folder;
    request.geometry.clusterSize = 4096;
    request.walkThreads = argc > 3 ? std::atoi(argv[3]) : 0;
    ScanIndex index;
    std::vector<double> with, without;
    for (int round = 0; round <= rounds; ++round) {
        for (const bool recording : {round % 2 == 0, round % 2 != 0}) {
            index.clear();
            request.index = recording ? &index : nullptr;
            const Clock::time_point start = Clock::now();
            const FolderListing listing = ListFolder(request);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (!listing.listed) {
                std::fprintf(stderr, "cannot list %s\n", folder.constData());
                return 1;
            }
            if (round > 0)
                (recording ? with : without).push_back(seconds);
        }
    }
    index.clear();
    request.index = &index;
    ListFolder(request); // count what one scan keeps
    struct stat st {};
    ::stat(folder.constData(), &st);
    const double a = median(without), b = median(with);
    std::printf("%d rounds, warm cache\n", rounds);
    std::printf("without the index: median %.3f s\n", a);
    std::printf("with the index:    median %.3f s (%+.1f %%)\n", b, (b / a - 1) * 100);
    std::printf("index: %zu scan(s), %zu bytes, %zu bytes per folder\n", index.scans(), index.bytes(),
                sizeof(ScanIndexEntry));
    return 0;
}
