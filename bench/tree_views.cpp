// What the kept tree costs and how fast the views over it are, on a real
// folder: the folder is walked once keeping its tree (the resident memory
// before and after, and the tree's own bytes per entry), then the file types,
// the 100 largest files, the treemap layout and its painting at 1600x1000
// are worked out ROUNDS times each and their medians printed. Then the walk
// without the tree (a plain scan, as the report makes) and with it plus the
// 100 largest files found during the walk (what --largest 100 does, keeping no
// tree), alternately, for what --largest 100 adds to a scan.
//
//   tree_views FOLDER [ROUNDS]
//
// Build (after the project):
//   cmake --build build --target bench_tree_views   (then build/bench/bench_tree_views)
#include "format/LocaleFormat.h"
#include "report/FolderReport.h"
#include "tree/FileTypes.h"
#include "tree/KeptTreeBuilder.h"
#include "tree/LargestFiles.h"
#include "tree/LargestFilesWalk.h"
#include "treemap/TreemapLayout.h"
#include "treemap/gui/TreemapPainter.h"

#include <QGuiApplication>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The resident set of this process, bytes.
long residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6) * 1024;
    return 0;
}

double cpuSeconds()
{
    timespec t {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Timing {
    double wall;
    double cpu; // of this thread: what the work took when other programs let it run
};

template <typename Work>
Timing timed(int rounds, Work&& work)
{
    std::vector<double> wall, cpu;
    for (int i = 0; i < rounds; ++i) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = cpuSeconds();
        work();
        cpu.push_back(cpuSeconds() - cpuStart);
        wall.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    return {median(wall), median(cpu)};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tree_views FOLDER [ROUNDS]\n");
        return 2;
    }
    QByteArray folder(argv[1]);
    if (!folder.endsWith('/'))
        folder += '/';
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);

    ScanRequest request;
    request.path = folder;
    request.geometry.clusterSize = 4096;
    ListFolder(request); // a warm cache for what follows

    const long before = residentBytes();
    KeptTreeBuilder builder(4096);
    request.visitor = &builder;
    Clock::time_point start = Clock::now();
    ListFolder(request);
    const KeptTree tree = builder.take();
    const double walk = std::chrono::duration<double>(Clock::now() - start).count();
    const long after = residentBytes();
    const double entries = static_cast<double>(tree.size());
    const double entryBytes = double(tree.indexEnd()) * sizeof(KeptEntry);
    std::printf("kept tree: %.0f entries, walked in %.2f s\n", entries, walk);
    std::printf("  held: %.1f bytes per entry (entries %.1f, names and links %.1f)\n",
                double(tree.memoryUsed()) / entries, entryBytes / entries,
                (double(tree.memoryUsed()) - entryBytes) / entries);
    std::printf("  resident set: +%.1f MB, %.1f bytes per entry\n", double(after - before) / 1e6,
                double(after - before) / entries);

    const uint32_t root = tree.root();
    uint64_t files = 0;
    const Timing types = timed(rounds, [&] { files = SumFileTypes(tree, root).all.files; });
    std::printf("types of %llu files: %.3f s (%.3f s on the processor)\n", static_cast<unsigned long long>(files),
                types.wall, types.cpu);
    const Timing largest = timed(rounds, [&] { LargestFiles(tree, root, 100); });
    std::printf("100 largest files: %.3f s (%.3f s on the processor)\n", largest.wall, largest.cpu);
    const QSize size(1600, 1000);
    size_t tiles = 0;
    const Timing layout = timed(rounds, [&] { tiles = LayOutTreemap(tree, root, QRectF(QPointF(), QSizeF(size))).tiles.size(); });
    std::printf("treemap layout at 1600x1000: %.3f s (%.3f s on the processor), %zu tiles\n", layout.wall, layout.cpu,
                tiles);
    const TreemapLayout laidOut = LayOutTreemap(tree, root, QRectF(QPointF(), QSizeF(size)));
    const Timing paint = timed(rounds, [&] { PaintTreemap(tree, laidOut, size); });
    std::printf("treemap painting at 1600x1000: %.3f s (%.3f s on the processor)\n", paint.wall, paint.cpu);

    // --largest 100 against a plain scan, alternately.
    const LocaleFormat format;
    std::vector<double> plain, kept;
    for (int round = 0; round < rounds; ++round) {
        for (const bool keep : {round % 2 == 0, round % 2 != 0}) {
            start = Clock::now();
            if (keep) {
                LargestFilesWalk largestFiles(100, 4096);
                request.visitor = &largestFiles;
                ListFolder(request);
                largestFiles.files();
            } else {
                request.visitor = nullptr;
                ScanFolder(request, DisplayUnit::kilobytes(), SortState{}, format);
            }
            (keep ? kept : plain).push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    std::printf("plain scan: %.3f s; walk keeping the 100 largest: %.3f s (%+.1f %%)\n", median(plain), median(kept),
                (median(kept) / median(plain) - 1) * 100);
    return 0;
}
