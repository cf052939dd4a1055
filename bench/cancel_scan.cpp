// Times how fast a scan stops once cancelled, as Esc in the window does it: the
// scan runs on a thread of its own, the cancel flag is set CANCEL_AFTER ms after
// it started, and the time from the flag to the scan's return is printed. The
// scan returns only once every walking thread has ended, so that is the time
// until the last walk thread's exit. Drop the page cache first for a cold run.
//
//   cancel_scan FOLDER CANCEL_AFTER_MS [THREADS]
//
// Build (after the project):
//   cmake --build build --target bench_cancel_scan   (then build/bench/bench_cancel_scan)
#include "report/FolderReport.h"
#include "scan/FolderScan.h"
#include "scan/walk/FolderWalker.h"
#include "format/LocaleFormat.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: cancel_scan FOLDER CANCEL_AFTER_MS [THREADS]\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    QByteArray folder(argv[1]);
    if (!folder.endsWith('/'))
        folder += '/';
    const auto cancelAfter = std::chrono::milliseconds(std::strtol(argv[2], nullptr, 10));

    std::atomic<bool> cancel{false};
    ScanRequest request;
    request.path = folder;
    request.geometry.clusterSize = 4096;
    request.walkThreads = argc > 3 ? std::atoi(argv[3]) : 0;
    request.cancel = &cancel;
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));

    std::promise<Clock::time_point> returned;
    std::future<Clock::time_point> done = returned.get_future();
    ScanResult result;
    const Clock::time_point start = Clock::now();
    std::thread scan([&] {
        result = ScanFolder(request, DisplayUnit::kilobytes(), SortState{}, format);
        returned.set_value(Clock::now());
    });
    if (done.wait_for(cancelAfter) == std::future_status::ready) {
        scan.join();
        std::printf("the scan ended after %.1f ms, before the cancel: %s\n",
                    std::chrono::duration<double, std::milli>(done.get() - start).count(),
                    qPrintable(result.summaryLine));
        return 1;
    }
    const Clock::time_point flagged = Clock::now();
    cancel = true;
    const Clock::time_point end = done.get();
    scan.join();
    std::printf("cancelled after %.1f ms of scanning; stopped %.2f ms after the cancel (%s); walk threads left: %d\n",
                std::chrono::duration<double, std::milli>(flagged - start).count(),
                std::chrono::duration<double, std::milli>(end - flagged).count(),
                result.cancelled ? "result marked cancelled" : "result NOT marked cancelled",
                FolderWalker::runningHelpers());
    return result.cancelled ? 0 : 1;
}
