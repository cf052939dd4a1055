// What keeping a scan costs, on a real folder: the folder is walked once
// keeping its tree, then its export is written from the tree (what the scan
// history and Save Scan do) and by walking the folder again (what Save Scan
// did before, and --export does), gzip-compressed, ROUNDS times each,
// alternately, on a warm cache; the medians are printed, with the export's size.
//
//   kept_export FOLDER [ROUNDS]
//
// Build (after the project):
//   cmake --build build --target bench_kept_export   (then build/bench/bench_kept_export)
#include "jobs/ScanExport.h"
#include "tree/KeptTreeBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <typename Work>
double seconds(Work&& work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long long fileSize(const QByteArray& file)
{
    struct stat st {};
    return ::stat(file.constData(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: kept_export FOLDER [ROUNDS]\n");
        return 2;
    }
    QByteArray folder = argv[1];
    if (!folder.endsWith('/'))
        folder += '/';
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir out;
    if (!out.isValid())
        return 1;

    ScanRequest request;
    request.path = folder;
    request.geometry.clusterSize = 4096;
    ListFolder(request); // a warm cache for what follows
    KeptTreeBuilder builder(4096);
    request.visitor = &builder;
    ListFolder(request);
    const KeptTree tree = builder.take();
    request.visitor = nullptr;

    const QByteArray fromTree = QFile::encodeName(out.path()) + "/tree.json.gz";
    const QByteArray walked = QFile::encodeName(out.path()) + "/walk.json.gz";
    std::vector<double> treeTimes, walkTimes;
    int failures = 0;
    for (int i = 0; i < rounds; ++i) {
        treeTimes.push_back(seconds([&] {
            failures += WriteTreeExport(fromTree, tree, tree.root(), folder, "bench", 0) != 0;
        }));
        walkTimes.push_back(seconds([&] {
            FolderListing listing;
            failures += WriteScanExport(walked, request, listing, "bench") != 0;
        }));
    }
    std::printf("folder: %s\nentries kept: %llu (tree %.1f MB)\n", folder.constData(),
                static_cast<unsigned long long>(tree.size()), double(tree.memoryUsed()) / 1e6);
    std::printf("export from the kept tree: %.3f s median of %d, %.1f MB gzip\n", median(treeTimes), rounds,
                double(fileSize(fromTree)) / 1e6);
    std::printf("export by walking again:   %.3f s median of %d, %.1f MB gzip\n", median(walkTimes), rounds,
                double(fileSize(walked)) / 1e6);
    if (failures)
        std::printf("failed writes: %d\n", failures);
    return failures ? 1 : 0;
}
