// The cost of a scan's running counters: the same folder listed with the
// walk's threads adding to counters (read every 250 ms by another thread, as
// the window's timer reads them) and without, the two in turn round after
// round after one warm-up round of each. Prints for each the median wall time
// and the median CPU time of the process (user + system), and the counters'
// totals.
//
//   scan_counters FOLDER [ROUNDS] [THREADS]
#include "scan/FolderScan.h"
#include "scan/walk/ScanCounters.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

double cpuSeconds()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Timing {
    std::vector<double> wall, cpu;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: scan_counters FOLDER [ROUNDS] [THREADS]\n");
        return 2;
    }
    QByteArray folder(argv[1]);
    if (!folder.endsWith('/'))
        folder += '/';
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const int threads = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;

    Timing plain, counted;
    ScanFigures totals;
    uint64_t rows = 0;
    for (int round = 0; round <= rounds; ++round) {
        for (int kind = 0; kind < 2; ++kind) {
            const bool counting = (kind + round) % 2 == 1; // a different one first each round
            ScanRequest request;
            request.path = folder;
            request.geometry.clusterSize = 4096;
            request.walkThreads = threads;
            ScanCounters counters;
            std::atomic<bool> done{false};
            std::thread reader;
            if (counting) {
                request.counters = &counters;
                reader = std::thread([&] {
                    uint64_t seen = 0;
                    while (!done.load()) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(250));
                        seen += counters.read().entries;
                    }
                    return seen;
                });
            }
            const double cpuStart = cpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            const FolderListing listing = ListFolder(request);
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const double cpu = cpuSeconds() - cpuStart;
            done.store(true);
            if (reader.joinable())
                reader.join();
            rows = listing.entries.size();
            if (round == 0)
                continue; // warms the caches
            Timing& timing = counting ? counted : plain;
            timing.wall.push_back(wall);
            timing.cpu.push_back(cpu);
            if (counting)
                totals = counters.read();
        }
    }
    std::printf("%s: %llu rows, %llu entries counted, %.1f GB allocated; median of %d rounds\n", folder.constData(),
                static_cast<unsigned long long>(rows), static_cast<unsigned long long>(totals.entries),
                static_cast<double>(totals.allocated) / 1e9, rounds);
    std::printf("  without counters: %.3f s wall, %.3f s cpu\n", median(plain.wall), median(plain.cpu));
    std::printf("  with counters:    %.3f s wall, %.3f s cpu (%+.1f%% wall, %+.1f%% cpu)\n", median(counted.wall),
                median(counted.cpu), (median(counted.wall) / median(plain.wall) - 1) * 100,
                (median(counted.cpu) / median(plain.cpu) - 1) * 100);
    return 0;
}
