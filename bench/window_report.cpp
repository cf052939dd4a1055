// Times the window from selecting a folder to its report on screen: the scan,
// the rows, the list model and the first paint of the list, as a user waits
// for them. The folder is offered as the only drive, so selecting its node
// scans it. Prints the median of ROUNDS rounds, each with a new window.
//
//   QT_QPA_PLATFORM=offscreen window_report FOLDER [ROUNDS]
#include "app/window/MainWindow.h"
#include "report/gui/ReportListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_report FOLDER [ROUNDS]\n");
        return 2;
    }
    QStandardPaths::setTestModeEnabled(true); // never the user's settings
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovalix"));
    QByteArray folder(argv[1]);
    if (!folder.endsWith('/'))
        folder += '/';
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    const QVector<DriveEntry> drives{{folder, DriveNodeText(folder.chopped(1), FixedDrive, QStringLiteral("Bench"), {}), FixedDrive}};
    MainWindowSources sources;
    sources.drives = [drives] { return drives; };
    sources.memory = [] { return MemoryFigures{}; };
    sources.system = [] { return SystemFigures{}; };

    std::vector<double> times;
    qsizetype rows = 0;
    for (int i = 0; i < rounds; ++i) {
        MainWindow form(sources);
        form.resize(800, 600);
        form.show();
        QApplication::processEvents();
        // The window's controls are private: found by their object names, as a tool outside it finds them.
        auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("folderTree"));
        auto* list = form.findChild<ReportListView*>(QStringLiteral("reportList"));
        if (!tree || !list) {
            std::fprintf(stderr, "window_report: the window has no folderTree or reportList\n");
            return 1;
        }
        QTreeWidgetItem* drive = tree->topLevelItem(0)->child(0);
        QElapsedTimer timer;
        timer.start();
        tree->setCurrentItem(drive);
        while (form.isBusy() || form.reportRows().isEmpty()) {
            // Sleeps until the scan's next step arrives, as the event loop does.
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        list->viewport()->repaint(); // the list on screen
        times.push_back(static_cast<double>(timer.nsecsElapsed()) * 1e-9);
        rows = form.reportRows().size();
    }
    std::sort(times.begin(), times.end());
    std::printf("window: %lld rows on screen in %.3f s (median of %d; min %.3f, max %.3f)\n",
                static_cast<long long>(rows), times[times.size() / 2], rounds, times.front(), times.back());
    return 0;
}
