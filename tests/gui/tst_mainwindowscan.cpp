// The window while a scan runs: it takes clicks and keys at once, Esc and a new
// selection stop the scan, closing does not wait for it, and a failing scan
// leaves the window running. A version reader that holds the scanning thread
// at the first file keeps a scan in progress for as long as a test needs.

#include "support/WindowParts.h"
#include "selection/SelectionController.h"
#include "scan/walk/FolderWalker.h"
#include "app/window/MainWindow.h"
#include "jobs/ScanJob.h"
#include "app/pages/StatusLine.h"
#include "widgets/ElidedLabel.h"
#include "navigation/gui/SummarySheet.h"
#include "support/Fixture.h"
#include "support/RowNames.h"
#include "support/ScanWait.h"
#include "support/TemporarySettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <atomic>
#include <memory>
#include <new>

namespace {

// A version reader that holds the first call until released (or throws there).
struct Gate {
    QSemaphore entered;
    QSemaphore released;
    std::atomic<int> calls{0};
    bool failWithNoMemory = false;

    std::function<QString(int, const QByteArray&)> reader()
    {
        return [this](int, const QByteArray&) {
            if (calls++ == 0) {
                if (failWithNoMemory)
                    throw std::bad_alloc();
                entered.release();
                released.acquire();
            }
            return QString();
        };
    }
    // A hook that holds the thread it runs on (the walk's start) until released.
    std::function<void()> hook()
    {
        return [this] {
            entered.release();
            released.acquire();
        };
    }
    bool waitEntered() { return QTest::qWaitFor([this] { return entered.tryAcquire(); }, 30000); }
    // Lets the held scan go on and waits until every job thread has ended.
    bool finish()
    {
        released.release(1000);
        return ScanJob::waitForJobs(30000);
    }
};

QTreeWidgetItem* childNamed(QTreeWidgetItem* node, const QString& text)
{
    for (int i = 0; i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

} // namespace

class MainWindowScanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void escapeCancelsTheScan();
    void newSelectionReplacesTheScan();
    void escapeDuringRefreshKeepsTheReport();
    void inputDuringScanIsHandledAtOnce();
    void closingDuringScanDoesNotWait();
    void outOfMemoryShowsAMessage();
    void scanEndingWhileFoldersLoadKeepsItsSummary();
    void statusLineShowsTheCounts();

private:
    MainWindow& openWindow();
    // Selects the drive with a held scan; false when the scan never got there.
    bool startHeldScan();
    QTreeWidgetItem* driveNode() { return PartsOf(*m_form).folderTree->topLevelItem(0)->child(0); }

    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<Gate> m_gate;
    std::unique_ptr<MainWindow> m_form;
    double m_physical = 33554432;
};

void MainWindowScanTest::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_fixture = std::make_unique<Fixture>();
    m_gate = std::make_unique<Gate>();
    Fixture& f = *m_fixture;
    f.mkdir("beta");
    f.file("beta/one.txt", 5000);
    f.mkdir("gamma");
    f.mkdir("gamma/inner");
    for (int i = 0; i < 8; ++i)
        f.file("file" + QByteArray::number(i) + ".txt", 100 * (i + 1));
    m_physical = 33554432;
}

void MainWindowScanTest::cleanup()
{
    QVERIFY(m_gate->finish()); // no job may outlive the gate it waits on
    m_form.reset();
    m_gate.reset();
    m_fixture.reset();
    m_settings.reset();
}

MainWindow& MainWindowScanTest::openWindow()
{
    const Fixture& f = *m_fixture;
    const QVector<DriveEntry> drives{
        {f.root(), DriveNodeText(f.root().chopped(1), FixedDrive, QStringLiteral("Fixture"), {}), FixedDrive}};
    MainWindowSources sources;
    sources.drives = [drives] { return drives; };
    sources.memory = [this] {
        MemoryFigures figures;
        figures.totalPhysical = m_physical;
        return figures;
    };
    sources.system = [] { return SystemFigures{}; };
    m_form = std::make_unique<MainWindow>(sources);
    PartsOf(*m_form).versionCheckBox->setChecked(true);
    m_form->fileVersion = m_gate->reader();
    return *m_form;
}

bool MainWindowScanTest::startHeldScan()
{
    PartsOf(*m_form).folderTree->setCurrentItem(driveNode());
    // The drive's folders come in before its scan starts.
    return m_gate->waitEntered() && QTest::qWaitFor([this] { return driveNode()->childCount() == 2; }, 30000);
}

void MainWindowScanTest::escapeCancelsTheScan()
{
    MainWindow& form = openWindow();
    QVERIFY(startHeldScan());
    QVERIFY(form.isBusy());
    QVERIFY(QApplication::overrideCursor() != nullptr);

    QTest::keyClick(PartsOf(form).folderTree, Qt::Key_Escape);
    // At once, while the scanning thread is still held.
    QVERIFY(!form.isBusy());
    QCOMPARE(PartsOf(form).statusLine->simpleText(), QStringLiteral("Scan cancelled"));
    QVERIFY(form.reportRows().isEmpty());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(ScanJob::runningJobs(), 1);

    // Let go, the scan stops where it was: no further file is looked at, every
    // walking thread ends, and nothing of it reaches the window.
    QVERIFY(m_gate->finish());
    QCOMPARE(FolderWalker::runningHelpers(), 0);
    QCOMPARE(m_gate->calls.load(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(PartsOf(form).statusLine->simpleText(), QStringLiteral("Scan cancelled"));
    QVERIFY(form.reportRows().isEmpty());

    // Refresh scans again.
    PartsOf(form).refreshButton->click();
    QVERIFY(ScanDone(form));
    QCOMPARE(form.reportRows().size(), 10);
    QVERIFY(PartsOf(form).statusLine->simpleText().startsWith(QStringLiteral("10 items in ")));
}

void MainWindowScanTest::newSelectionReplacesTheScan()
{
    MainWindow& form = openWindow();
    QVERIFY(startHeldScan());
    QTreeWidgetItem* beta = childNamed(driveNode(), QStringLiteral("beta"));
    QVERIFY(beta);
    PartsOf(form).folderTree->setCurrentItem(beta);
    QVERIFY(ScanDone(form)); // beta's scan ends while the drive's is still held
    QCOMPARE(RowNames(form.reportRows()), QStringList{"one.txt"});
    const QString summary = PartsOf(form).statusLine->simpleText();
    QVERIFY(summary.startsWith(QStringLiteral("1 items in ")));

    QVERIFY(m_gate->finish());
    QCoreApplication::processEvents();
    QCOMPARE(RowNames(form.reportRows()), QStringList{"one.txt"});
    QCOMPARE(PartsOf(form).statusLine->simpleText(), summary);
    QCOMPARE(form.selectedNode(), beta);
}

void MainWindowScanTest::escapeDuringRefreshKeepsTheReport()
{
    MainWindow& form = openWindow();
    PartsOf(form).versionCheckBox->setChecked(false); // the first scan reads no versions: the gate stays open
    PartsOf(form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(form));
    const QStringList shown = RowNames(form.reportRows());
    QCOMPARE(shown.size(), 10);

    // F5 with versions on: the refresh is held at its first file, the report stays.
    PartsOf(form).versionCheckBox->setChecked(true);
    QTest::keyClick(PartsOf(form).folderTree, Qt::Key_F5);
    QVERIFY(m_gate->waitEntered());
    QVERIFY(form.isBusy());
    QCOMPARE(RowNames(form.reportRows()), shown);
    QCOMPARE(PartsOf(form).statusLine->simpleText(), QStringLiteral("Refreshing report..."));
    QVERIFY(PartsOf(form).saveButton->isEnabled());

    QTest::keyClick(PartsOf(form).folderTree, Qt::Key_Escape);
    QVERIFY(!form.isBusy());
    QCOMPARE(RowNames(form.reportRows()), shown);
    QCOMPARE(PartsOf(form).statusLine->simpleText(), QStringLiteral("Refresh cancelled"));

    // Nothing of the cancelled walk reaches the window.
    QVERIFY(m_gate->finish());
    QCoreApplication::processEvents();
    QCOMPARE(RowNames(form.reportRows()), shown);
    QCOMPARE(PartsOf(form).statusLine->simpleText(), QStringLiteral("Refresh cancelled"));

    // Another node is no refresh: its scan starts from an empty list.
    PartsOf(form).folderTree->setCurrentItem(childNamed(driveNode(), QStringLiteral("beta")));
    QVERIFY(ScanDone(form));
    QCOMPARE(RowNames(form.reportRows()), QStringList{"one.txt"});
}

void MainWindowScanTest::inputDuringScanIsHandledAtOnce()
{
    MainWindow& form = openWindow();
    QVERIFY(startHeldScan());
    QSignalSpy changes(PartsOf(form).folderTree, &QTreeWidget::currentItemChanged);

    // The memory refresh keeps its pace during the scan.
    m_physical = 67108864;
    PartsOf(form).memoryTimer->start(1);
    QTRY_COMPARE(PartsOf(form).summaryPage->totalPhysicalValue->text(), QStringLiteral("65,536KB"));
    QVERIFY(form.isBusy());

    // A click on another node selects it there and then.
    QTreeWidgetItem* gamma = childNamed(driveNode(), QStringLiteral("gamma"));
    QVERIFY(gamma);
    PartsOf(form).folderTree->scrollToItem(gamma);
    QTest::mouseClick(PartsOf(form).folderTree->viewport(), Qt::LeftButton, {}, PartsOf(form).folderTree->visualItemRect(gamma).center());
    QCOMPARE(form.selectedNode(), gamma);
    QCOMPARE(changes.count(), 1);
    QVERIFY(ScanDone(form));
    QCOMPARE(RowNames(form.reportRows()), QStringList{"inner"});

    // Nothing is handled a second time once the held scan ends.
    QVERIFY(m_gate->finish());
    QCoreApplication::processEvents();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(form.selectedNode(), gamma);
    QCOMPARE(RowNames(form.reportRows()), QStringList{"inner"});
}

void MainWindowScanTest::closingDuringScanDoesNotWait()
{
    MainWindow& form = openWindow();
    QVERIFY(startHeldScan());
    QVERIFY(form.close()); // accepted while the scanning thread is still held
    QVERIFY(!form.isVisible());
    QVERIFY(!form.isBusy());
    QCOMPARE(ScanJob::runningJobs(), 1); // left behind, not waited for
    QVERIFY(!ScanJob::waitForJobs(0));
    QVERIFY(m_settings->text().contains("ShowVersion=1")); // saved on the way out
    QVERIFY(m_gate->finish());
}

void MainWindowScanTest::outOfMemoryShowsAMessage()
{
    m_gate->failWithNoMemory = true;
    MainWindow& form = openWindow();
    PartsOf(form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(form));
    QMessageBox* box = nullptr;
    QTRY_VERIFY((box = form.findChild<QMessageBox*>()) != nullptr);
    QVERIFY2(box->text().startsWith(QStringLiteral("Not enough memory to scan ")), qPrintable(box->text()));
    QVERIFY(form.reportRows().isEmpty());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QCOMPARE(FolderWalker::runningHelpers(), 0);

    // The window keeps running: the next scan works.
    box->accept();
    PartsOf(form).refreshButton->click();
    QVERIFY(ScanDone(form));
    QCOMPARE(form.reportRows().size(), 10);
}

void MainWindowScanTest::scanEndingWhileFoldersLoadKeepsItsSummary()
{
    // Expanding outer/ loads the sub-folders of its folder big/, 20,000 of
    // them, which takes a while. Meanwhile the end of the scan of small/
    // comes in, with a folder it could not read: the status line keeps that
    // scan's summary and its mark, not the text shown when the expanding began.
    if (!DropPermissionOverride())
        QSKIP("cannot make folders unreadable here");
    Fixture& f = *m_fixture;
    f.mkdir("outer");
    f.mkdir("outer/big");
    for (int i = 0; i < 20000; ++i)
        f.mkdir("outer/big/" + QByteArray::number(i));
    f.mkdir("small");
    f.mkdir("small/locked");
    f.file("small/one.txt", 100);
    f.chmod("small/locked", 0);
    MainWindow& form = openWindow();
    PartsOf(form).versionCheckBox->setChecked(false); // the drive's scan is not held
    PartsOf(form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(form));
    // The drive's folders list their own sub-folders (outer/big) before the
    // held scan keeps the window from handling the end of that load.
    driveNode()->setExpanded(true);
    QVERIFY(ScanDone(form));
    QTreeWidgetItem* small = childNamed(driveNode(), QStringLiteral("small"));
    QVERIFY(small);

    PartsOf(form).versionCheckBox->setChecked(true); // small's scan is held at one.txt
    PartsOf(form).folderTree->setCurrentItem(small);
    QVERIFY(m_gate->waitEntered());
    // The scan ends on its thread; the window learns of it only once it
    // handles events again, which is while the folders load.
    QVERIFY(m_gate->finish());
    PartsOf(form).folderTree->expandItem(childNamed(driveNode(), QStringLiteral("outer")));
    QVERIFY(ScanDone(form));
    f.chmod("small/locked", 0755);

    QCOMPARE(childNamed(childNamed(driveNode(), QStringLiteral("outer")), QStringLiteral("big"))->childCount(), 20000);
    QCOMPARE(form.selectedNode(), small);
    const QString summary = PartsOf(form).statusLine->simpleText();
    QVERIFY2(summary.startsWith(QStringLiteral("2 items in %1; ").arg(QString::fromUtf8(f.path("small/")))),
             qPrintable(summary));
    QVERIFY(!PartsOf(form).statusLine->unreadMark()->isHidden());
}

QTEST_MAIN(MainWindowScanTest)
#include "tst_mainwindowscan.moc"

// While a scan runs the status line tells the entry reached and what the walk
// has counted, refreshed by the window's timer even while no entry is reached;
// once the scan ends, the report's summary takes the line.
void MainWindowScanTest::statusLineShowsTheCounts()
{
    MainWindow& form = openWindow();
    PartsOf(form).versionCheckBox->setChecked(false);
    form.selectionController().walkStarting = m_gate->hook();
    PartsOf(form).folderTree->setCurrentItem(driveNode());
    QVERIFY(m_gate->waitEntered());
    auto shown = [&form] { return PartsOf(form).statusLine->simpleText(); };
    const auto* line = PartsOf(form).statusLine->findChild<ElidedLabel*>();
    QVERIFY(line);

    // Held before the walk: nothing counted yet, and the time goes on.
    const QString start = QStringLiteral("Scanning ") + QString::fromUtf8(m_fixture->root());
    QVERIFY2(QTest::qWaitFor([&] { return shown().endsWith(QStringLiteral(" \u2014 0 items, 0 B, 0:01")); }, 10000),
             qPrintable(shown()));
    QVERIFY2(shown().startsWith(start), qPrintable(shown()));
    QCOMPARE(line->keptTail(), QStringLiteral(" \u2014 0 items, 0 B, 0:01").size()); // a narrow line keeps the figures

    // Let go, the walk ends and the report's summary replaces the figures.
    m_gate->released.release(1000);
    QVERIFY(ScanDone(form));
    QVERIFY2(shown().startsWith(QStringLiteral("10 items in ")), qPrintable(shown()));
    QCOMPARE(line->keptTail(), 0);
    QTest::qWait(2 * ScanJob::countsInterval); // no reading of the counters comes after it
    QVERIFY2(shown().startsWith(QStringLiteral("10 items in ")), qPrintable(shown()));
}
