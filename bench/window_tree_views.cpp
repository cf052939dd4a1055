// The window's side of the kept tree and the Treemap page, on a real folder
// offered as the only drive:
//  - the resident set of the window before selecting the folder and after its
//    scan (which keeps the whole tree), per entry of the kept tree; the scan
//    index's and the tree's own bytes beside it;
//  - the Treemap page shown with its map at 1600x1000: the time until the
//    picture is on screen, and the longest gap between two turns of the event
//    loop meanwhile (a 1 ms timer notes each turn), ROUNDS times, each laid out
//    afresh (the map zooms in and out of its largest folder in between).
//
//   QT_QPA_PLATFORM=offscreen window_tree_views FOLDER [ROUNDS]
//
// Build: cmake --build build --target bench_window_tree_views
#include "app/pages/TreemapPage.h"
#include "app/window/MainWindow.h"
#include "scan/index/ScanIndex.h"
#include "tree/KeptTreeShelf.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

long residentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6) * 1024;
    return 0;
}

double loadAverage()
{
    std::ifstream load("/proc/loadavg");
    double one = 0;
    load >> one;
    return one;
}

template <typename Done>
void runUntil(Done&& done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_tree_views FOLDER [ROUNDS]\n");
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true); // never the user's settings
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovalix"));
    QByteArray folder(argv[1]);
    if (!folder.endsWith('/'))
        folder += '/';
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::printf("load average at the start: %.2f\n", loadAverage());

    const QVector<DriveEntry> drives{{folder, DriveNodeText(folder.chopped(1), FixedDrive, QStringLiteral("Bench"), {}), FixedDrive}};
    MainWindowSources sources;
    sources.drives = [drives] { return drives; };
    sources.system = [] { return SystemFigures{}; };
    MainWindow form(sources);
    // The window's controls, found by their object names as any tool outside it does.
    auto* treemapPage = form.findChild<TreemapPage*>(QStringLiteral("treemapPage"));
    auto* folderTree = form.findChild<QTreeWidget*>(QStringLiteral("folderTree"));
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pages"));
    if (!treemapPage || !folderTree || !pages) {
        std::fprintf(stderr, "the window has not the controls this bench drives\n");
        return 1;
    }
    form.resize(2400, 1200);
    treemapPage->view->setFixedSize(1600, 1000);
    form.show();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();

    const long before = residentBytes();
    QElapsedTimer timer;
    timer.start();
    folderTree->setCurrentItem(folderTree->topLevelItem(0)->child(0));
    runUntil([&] { return !form.isBusy() && form.keptTrees().count() > 0; });
    const double scan = timer.nsecsElapsed() * 1e-9;
    const long after = residentBytes();
    const auto found = form.keptTrees().find(KeptTreeShelf::disk, folder);
    if (!found) {
        std::fprintf(stderr, "the scan's tree was not kept\n");
        return 1;
    }
    const double entries = double(found->tree->size());
    std::printf("scan with the kept tree: %.2f s, %.0f entries\n", scan, entries);
    std::printf("  resident set: %+.1f MB, %.1f bytes per entry\n", double(after - before) / 1e6,
                double(after - before) / entries);
    std::printf("  of it the kept tree %.1f MB (%.1f bytes per entry), the scan index %.1f MB\n",
                double(found->tree->memoryUsed()) / 1e6, double(found->tree->memoryUsed()) / entries,
                double(form.scanIndex().bytes()) / 1e6);

    // The longest wait between two turns of the event loop, from a timer that
    // asks for a turn every millisecond.
    qint64 last = 0, longest = 0;
    QElapsedTimer clock;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    TreemapPage& page = *treemapPage;
    std::vector<double> shown, gaps;
    size_t tiles = 0;
    for (int round = 0; round < rounds; ++round) {
        if (round == 0) {
            clock.start();
            last = 0;
            longest = 0;
            tick.start();
            pages->setCurrentWidget(&page);
        } else {
            // Zoom into the largest folder's tile and back out: two layouts.
            const auto& laid = page.view->picture()->layout.tiles;
            int folderTile = -1;
            for (size_t i = 0; i < laid.size() && folderTile < 0; ++i)
                if (laid[i].kind == TreemapTile::folder && laid[i].depth == 0)
                    folderTile = int(i);
            page.zoomInto(folderTile);
            runUntil([&] { return page.isLaidOut() && !page.isWorking(); });
            clock.start();
            last = 0;
            longest = 0;
            tick.start();
            page.zoomOut();
        }
        runUntil([&] { return page.isLaidOut() && !page.isWorking(); });
        page.view->repaint(); // on screen
        const qint64 end = clock.nsecsElapsed();
        longest = std::max(longest, end - last);
        tick.stop();
        shown.push_back(end * 1e-9);
        gaps.push_back(longest * 1e-6);
        tiles = page.view->picture()->layout.tiles.size();
    }
    std::sort(shown.begin(), shown.end());
    std::sort(gaps.begin(), gaps.end());
    std::printf("treemap of the whole tree at 1600x1000 (%zu tiles), %d rounds:\n", tiles, rounds);
    std::printf("  on screen after %.3f s (median; min %.3f, max %.3f)\n", shown[shown.size() / 2], shown.front(),
                shown.back());
    std::printf("  longest gap between event-loop turns: %.1f ms (median; min %.1f, max %.1f)\n", gaps[gaps.size() / 2],
                gaps.front(), gaps.back());
    std::printf("load average at the end: %.2f\n", loadAverage());
    return 0;
}
