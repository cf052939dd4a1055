// trovalix-screenshots FOLDER OUTDIR
//
// Opens the main window with FOLDER as its only drive, selects the drive (which
// scans it), and saves a picture of every page into OUTDIR as report.png,
// chart.png (the bar chart), chart-pie.png, summary.png, options.png and
// about.png. Meant to run under a real X server (scripts/screenshot.sh starts
// one with Xvfb).

#include "app/window/MainWindow.h"
#include "widgets/Glyphs.h"
#include "report/gui/ReportListView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QThread>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

void settle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

QPixmap picture(QWidget& window)
{
    // The X server's own pixels when there is one, so the picture is what a user sees.
    if (QScreen* screen = window.screen(); screen && QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QPixmap shot = screen->grabWindow(window.winId());
        if (!shot.isNull())
            return shot;
    }
    return window.grab();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovalix"));
    QApplication::setWindowIcon(ProgramIcon());
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: trovalix-screenshots FOLDER OUTDIR [EXPORT]\n");
        return 2;
    }
    QByteArray folder = QFile::encodeName(QDir(QFile::decodeName(argv[1])).absolutePath());
    const QString outDir = QFile::decodeName(argv[2]);
    QDir().mkpath(outDir);

    MainWindowSources sources;
    sources.drives = [folder] {
        return QVector<DriveEntry>{{DriveRootPath(folder), DriveNodeText(folder, dtFixed, QStringLiteral("demo"), {}),
                                    dtFixed}};
    };
    MainWindow window(sources);
    settle(300);

    // Select the drive: its folders load and its root is scanned.
    QTreeWidgetItem* drive = window.folderTree->topLevelItem(0)->child(0);
    window.folderTree->setCurrentItem(drive);
    while (window.isBusy())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    drive->setExpanded(true);
    window.reportList->setFocus();
    window.selectReportRow(0);

    struct Shot {
        const char* name;
        int page;
        std::function<void()> setUp;
    };
    const std::vector<Shot> shots = {
        {"report", 0, {}},
        {"chart", 1, [&window] { window.barButton->click(); }},
        {"chart-pie", 1, [&window] { window.pieButton->click(); }},
        {"summary", 2, {}},
        {"options", 3, {}},
        {"about", 4, {}},
    };
    int failures = 0;
    for (const Shot& shot : shots) {
        window.pages->setCurrentIndex(shot.page);
        if (shot.setUp)
            shot.setUp();
        settle(300);
        const QString file = outDir + QLatin1Char('/') + QLatin1String(shot.name) + QStringLiteral(".png");
        if (!picture(window).save(file)) {
            std::fprintf(stderr, "trovalix-screenshots: cannot write %s\n", QFile::encodeName(file).constData());
            ++failures;
        } else {
            std::printf("%s\n", QFile::encodeName(file).constData());
        }
    }

    // An export opened as a scan: its node under "My Computer" and its report.
    if (argc == 4) {
        window.pages->setCurrentIndex(0);
        if (window.importScan(QByteArray(argv[3]))) {
            window.folderTree->currentItem()->setExpanded(true);
            window.reportList->setFocus();
            window.selectReportRow(0);
            settle(300);
            const QString file = outDir + QStringLiteral("/import.png");
            if (!picture(window).save(file)) {
                std::fprintf(stderr, "trovalix-screenshots: cannot write %s\n", QFile::encodeName(file).constData());
                ++failures;
            } else {
                std::printf("%s\n", QFile::encodeName(file).constData());
            }
        } else {
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
