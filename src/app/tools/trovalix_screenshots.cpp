// trovalix-screenshots FOLDER OUTDIR [EXPORT [OLDER-EXPORT]]
//
// Opens the main window with FOLDER as its only drive, selects the drive (which
// scans it), and saves a picture of every page into OUTDIR as report.png,
// chart.png (the bar chart), chart-pie.png, treemap.png (the Treemap page
// with its Types table), summary.png, options.png, about.png and trash.png
// (the confirmation of Move to Trash for the report's first three rows,
// answered Cancel: nothing is moved), summary-folder.png (the Summary of a
// folder of the drive), given an export, import.png and
// summary-import.png, and given a second, older export of FOLDER, compare.png
// and compare-chart.png (FOLDER compared with it). Meant to run under a real X server (scripts/screenshot.sh
// starts one with Xvfb).

#include "app/pages/TreemapPage.h"
#include "app/window/MainWindow.h"
#include "widgets/Glyphs.h"
#include "report/gui/ReportListView.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A control of the window, by its object name, as any tool outside it finds it.
template <class Part>
Part* PartOf(const QObject& window, const char* name)
{
    Part* part = window.findChild<Part*>(QLatin1String(name));
    if (!part)
        qFatal("the window has no control named %s", name);
    return part;
}

// The tool's steps, run one after another from the application's own event
// loop: a step returns how many milliseconds to let pass before the next, or
// waitAgain to be asked again a little later (while the window is busy).
class Steps {
public:
    static constexpr int waitAgain = -1;
    void then(std::function<int()> step) { m_steps.push_back(std::move(step)); }
    void start() { QTimer::singleShot(0, [this] { runNext(); }); }

private:
    void runNext()
    {
        if (m_next == m_steps.size()) {
            QCoreApplication::quit();
            return;
        }
        const int delay = m_steps[m_next]();
        if (delay == waitAgain) {
            QTimer::singleShot(50, [this] { runNext(); });
            return;
        }
        ++m_next;
        QTimer::singleShot(delay, [this] { runNext(); });
    }

    std::vector<std::function<int()>> m_steps;
    size_t m_next = 0;
};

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
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: trovalix-screenshots FOLDER OUTDIR [EXPORT [OLDER-EXPORT]]\n");
        return 2;
    }
    QByteArray folder = QFile::encodeName(QDir(QFile::decodeName(argv[1])).absolutePath());
    const QString outDir = QFile::decodeName(argv[2]);
    QDir().mkpath(outDir);

    MainWindowSources sources;
    sources.drives = [folder] {
        return QVector<DriveEntry>{{DriveRootPath(folder), DriveNodeText(folder, FixedDrive, QStringLiteral("demo"), {}),
                                    FixedDrive}};
    };
    MainWindow window(sources);
    int failures = 0;
    const auto save = [&window, &outDir, &failures](const char* name) {
        const QString file = outDir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
        if (!picture(window).save(file)) {
            std::fprintf(stderr, "trovalix-screenshots: cannot write %s\n", QFile::encodeName(file).constData());
            ++failures;
        } else {
            std::printf("%s\n", QFile::encodeName(file).constData());
        }
    };
    const auto whenIdle = [&window](std::function<void()> then) {
        return [&window, then] {
            if (window.isBusy())
                return Steps::waitAgain;
            then();
            return 300;
        };
    };

    Steps steps;
    // Select the drive: its folders load and its root is scanned.
    steps.then([&window] {
        PartOf<QTreeWidget>(window, "folderTree")->setCurrentItem(PartOf<QTreeWidget>(window, "folderTree")->topLevelItem(0)->child(0));
        return 0;
    });
    steps.then(whenIdle([&window] {
        PartOf<QTreeWidget>(window, "folderTree")->topLevelItem(0)->child(0)->setExpanded(true);
        PartOf<ReportListView>(window, "reportList")->setFocus();
        window.selectReportRow(0);
    }));

    struct Shot {
        const char* name;
        int page;
        std::function<void()> setUp;
    };
    const std::vector<Shot> shots = {
        {"report", 0, {}},
        {"chart", 1, [&window] { PartOf<QToolButton>(window, "barButton")->click(); }},
        {"chart-pie", 1, [&window] { PartOf<QToolButton>(window, "pieButton")->click(); }},
        {"treemap", MainWindow::treemapPageNumber, {}},
        {"summary", 2, {}},
        {"options", 3, {}},
        {"about", 4, {}},
    };
    for (const Shot& shot : shots) {
        steps.then([&window, shot] {
            PartOf<QTabWidget>(window, "pages")->setCurrentIndex(MainWindow::tabOfPage(shot.page));
            if (shot.setUp)
                shot.setUp();
            return 300;
        });
        // The Treemap page lays out its map in the background.
        steps.then([&window] { return PartOf<TreemapPage>(window, "treemapPage")->isWorking() ? Steps::waitAgain : 300; });
        steps.then([save, shot] {
            save(shot.name);
            return 0;
        });
    }

    // The confirmation of Move to Trash, over the window; cancelled.
    steps.then([&window] {
        PartOf<QTabWidget>(window, "pages")->setCurrentIndex(0);
        QItemSelectionModel* selection = PartOf<ReportListView>(window, "reportList")->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < 3 && row < PartOf<ReportListView>(window, "reportList")->model()->rowCount(); ++row)
            selection->select(PartOf<ReportListView>(window, "reportList")->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        PartOf<ReportListView>(window, "reportList")->setFocus();
        window.moveSelectedToTrash();
        return 500;
    });
    steps.then([&window, &outDir, &failures] {
        auto* box = window.findChild<QMessageBox*>();
        if (!box) {
            std::fprintf(stderr, "trovalix-screenshots: the trash's confirmation did not show\n");
            ++failures;
            return 0;
        }
        // The screen under X, where the window and the dialog (a window of
        // its own) are: both together.
        QPixmap shot;
        if (QScreen* screen = window.screen(); screen && QGuiApplication::platformName() == QLatin1String("xcb")) {
            const QRect area = window.frameGeometry().united(box->frameGeometry());
            shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        }
        if (shot.isNull())
            shot = box->grab();
        const QString file = outDir + QStringLiteral("/trash.png");
        if (shot.save(file))
            std::printf("%s\n", QFile::encodeName(file).constData());
        else
            ++failures;
        box->button(QMessageBox::Cancel)->click();
        return 300;
    });

    // A folder of the drive: its Summary tells the drive that holds it.
    steps.then([&window] {
        QTreeWidgetItem* drive = PartOf<QTreeWidget>(window, "folderTree")->topLevelItem(0)->child(0);
        for (int i = 0; i < drive->childCount(); ++i)
            if (drive->child(i)->text(0) == QLatin1String("Photos"))
                PartOf<QTreeWidget>(window, "folderTree")->setCurrentItem(drive->child(i));
        return 0;
    });
    steps.then(whenIdle([&window] { PartOf<QTabWidget>(window, "pages")->setCurrentIndex(MainWindow::tabOfPage(2)); }));
    steps.then([save] {
        save("summary-folder");
        return 0;
    });

    // An export opened as a scan: its node under "My Computer" and its report.
    if (argc >= 4) {
        const QByteArray exportFile(argv[3]);
        steps.then([&window, exportFile] {
            PartOf<QTabWidget>(window, "pages")->setCurrentIndex(0);
            window.importScan(exportFile);
            return 0;
        });
        steps.then(whenIdle([&window, &failures] {
            if (!window.importOf(window.selectedNode())) {
                ++failures;
                return;
            }
            PartOf<QTreeWidget>(window, "folderTree")->currentItem()->setExpanded(true);
            PartOf<ReportListView>(window, "reportList")->setFocus();
            window.selectReportRow(0);
        }));
        steps.then([&window, save] {
            if (window.importOf(window.selectedNode()))
                save("import");
            PartOf<QTabWidget>(window, "pages")->setCurrentIndex(MainWindow::tabOfPage(2));
            return 300;
        });
        // Its Summary: the file, the program that wrote it, its date, its top.
        steps.then([&window, save] {
            if (window.importOf(window.selectedNode()))
                save("summary-import");
            return 0;
        });
    }
    // The drive compared with the older export: the report page, then its bar chart.
    if (argc == 5) {
        const QByteArray olderFile(argv[4]);
        steps.then([&window, olderFile] {
            PartOf<QTreeWidget>(window, "folderTree")->setCurrentItem(PartOf<QTreeWidget>(window, "folderTree")->topLevelItem(0)->child(0));
            return 0;
        });
        steps.then(whenIdle([&window, olderFile] {
            PartOf<QTabWidget>(window, "pages")->setCurrentIndex(0);
            // Wide enough for the comparison's five columns.
            window.resize(960, window.height());
            window.compareWithFile(olderFile);
        }));
        steps.then(whenIdle([&window, &failures] {
            if (!window.isComparing()) {
                std::fprintf(stderr, "trovalix-screenshots: the comparison did not show\n");
                ++failures;
                return;
            }
            PartOf<ReportListView>(window, "comparisonList")->setFocus();
            PartOf<ReportListView>(window, "comparisonList")->selectRow(0);
        }));
        steps.then([&window, save] {
            if (window.isComparing())
                save("compare");
            PartOf<QTabWidget>(window, "pages")->setCurrentIndex(MainWindow::tabOfPage(1));
            PartOf<QToolButton>(window, "barButton")->click();
            return 300;
        });
        steps.then([&window, save] {
            if (window.isComparing())
                save("compare-chart");
            return 0;
        });
    }
    QTimer::singleShot(300, [&steps] { steps.start(); });
    app.exec();
    return failures == 0 ? 0 : 1;
}
