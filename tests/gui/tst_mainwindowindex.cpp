// The scan index in the window: a sub-folder of a scanned folder shows its
// report while its own walk is still held, the walk then replaces the report
// only when it differs, keeping the selected row; a folder the index cannot
// answer for, and Refresh, wait for the walk.

#include "support/WindowParts.h"
#include "scan/index/ScanIndex.h"
#include "app/window/MainWindow.h"
#include "jobs/ScanJob.h"
#include "selection/SelectionController.h"
#include "app/pages/StatusLine.h"
#include "report/gui/ReportListView.h"
#include "support/Fixture.h"
#include "support/ScanWait.h"
#include "support/TemporarySettings.h"

#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

// Holds every walk at its start until released.
struct WalkGate {
    QSemaphore entered;
    QSemaphore released;

    std::function<void()> hook()
    {
        return [this] {
            entered.release();
            released.acquire();
        };
    }
    bool waitEntered() { return QTest::qWaitFor([this] { return entered.tryAcquire(); }, 30000); }
    bool finish()
    {
        released.release(1000);
        return ScanJob::waitForJobs(30000);
    }
};

QTreeWidgetItem* childNamed(QTreeWidgetItem* node, const QString& text)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

int rowNamed(const ReportRows& rows, const QByteArray& name)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].rawName == name)
            return i;
    return -1;
}

} // namespace

class MainWindowIndexTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void subfolderShowsBeforeItsWalk_data();
    void subfolderShowsBeforeItsWalk();
    void unknownFolderAndRefreshWaitForTheWalk();
    void folderWithoutSubfoldersWaitsForItsWalk();
    void budgetFromTheSettings_data();
    void budgetFromTheSettings();

private:
    // Opens the window on the fixture and scans the whole drive.
    bool scanDrive();
    // Nothing shows while the held walk waits; its report of `rows` rows once
    // it is let go.
    void walkShowsNothingBefore(qsizetype rows);
    QTreeWidgetItem* driveNode() { return PartsOf(*m_form).folderTree->topLevelItem(0)->child(0); }

    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<WalkGate> m_gate;
    std::unique_ptr<MainWindow> m_form;
};

void MainWindowIndexTest::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_fixture = std::make_unique<Fixture>();
    m_gate = std::make_unique<WalkGate>();
    Fixture& f = *m_fixture;
    f.mkdir("a");
    f.file("a/file.txt", 1000);
    f.mkdir("a/b");
    f.file("a/b/one", 5000);
    f.mkdir("a/b/deeper");
    f.file("a/b/deeper/two", 3000);
    f.mkdir("a/c");
    f.file("a/c/three", 700);
    f.file("top.txt", 10);
    for (int i = 0; i < 40; ++i) // enough rows for the list to scroll
        f.file("a/list" + QByteArray::number(i), 10 + i);
}

void MainWindowIndexTest::cleanup()
{
    QVERIFY(m_gate->finish());
    m_form.reset();
    m_gate.reset();
    m_fixture.reset();
    m_settings.reset();
}

bool MainWindowIndexTest::scanDrive()
{
    const Fixture& f = *m_fixture;
    const QVector<DriveEntry> drives{
        {f.root(), DriveNodeText(f.root().chopped(1), FixedDrive, QStringLiteral("Fixture"), {}), FixedDrive}};
    MainWindowSources sources;
    sources.drives = [drives] { return drives; };
    sources.memory = [] { return MemoryFigures{}; };
    sources.system = [] { return SystemFigures{}; };
    m_form = std::make_unique<MainWindow>(sources);
    m_form->resize(600, 445);
    PartsOf(*m_form).folderTree->setCurrentItem(driveNode());
    return ScanDone(*m_form) && m_form->reportRows().size() == 2 && childNamed(driveNode(), QStringLiteral("a"));
}

void MainWindowIndexTest::walkShowsNothingBefore(qsizetype rows)
{
    MainWindow& form = *m_form;
    QVERIFY(m_gate->waitEntered());
    QCoreApplication::processEvents();
    QVERIFY(form.reportRows().isEmpty());
    QVERIFY(!form.isRefreshing());
    m_gate->released.release();
    QVERIFY(ScanDone(form));
    QCOMPARE(form.reportRows().size(), rows);
}

void MainWindowIndexTest::subfolderShowsBeforeItsWalk_data()
{
    QTest::addColumn<bool>("changeMeanwhile");
    QTest::newRow("unchanged") << false;
    QTest::newRow("changed while shown") << true;
}

void MainWindowIndexTest::subfolderShowsBeforeItsWalk()
{
    QFETCH(bool, changeMeanwhile);
    QVERIFY(scanDrive());
    MainWindow& form = *m_form;
    form.selectionController().walkStarting = m_gate->hook();

    PartsOf(form).folderTree->setCurrentItem(childNamed(driveNode(), QStringLiteral("a")));
    QVERIFY(m_gate->waitEntered()); // the walk of "a" is held at its start
    QVERIFY(QTest::qWaitFor([&form] { return form.reportRows().size() == 43; }, 30000));
    QVERIFY(form.isBusy());
    QVERIFY(form.isRefreshing());
    QCOMPARE(PartsOf(form).statusLine->simpleText(), QStringLiteral("Refreshing report..."));
    const int b = rowNamed(form.reportRows(), "b");
    QVERIFY(b >= 0);
    QCOMPARE(form.reportRows()[b].actualBytes(), 8000.0L);
    QCOMPARE(form.reportRows()[rowNamed(form.reportRows(), "c")].actualBytes(), 700.0L);
    QCOMPARE(form.reportRows()[rowNamed(form.reportRows(), "file.txt")].actualBytes(), 1000.0L);

    if (changeMeanwhile)
        m_fixture->file("a/b/deeper/more", 4000);
    form.selectReportRow(b);
    QScrollBar* scroll = PartsOf(form).reportList->verticalScrollBar();
    QVERIFY(scroll->maximum() > 2);
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();
    QSignalSpy resets(PartsOf(form).reportList->model(), &QAbstractItemModel::modelReset);
    m_gate->released.release();
    QVERIFY(ScanDone(form));
    QVERIFY(!form.isRefreshing());
    QCOMPARE(resets.count(), changeMeanwhile ? 1 : 0);
    const int after = rowNamed(form.reportRows(), "b");
    QCOMPARE(form.reportRows()[after].actualBytes(), changeMeanwhile ? 12000.0L : 8000.0L);
    QCOMPARE(PartsOf(form).reportList->selectedRow(), after);
    QCOMPARE(scroll->value(), scrolled);
    QVERIFY(PartsOf(form).statusLine->simpleText().startsWith(QStringLiteral("43 items in ")));
}

void MainWindowIndexTest::unknownFolderAndRefreshWaitForTheWalk()
{
    QVERIFY(scanDrive());
    MainWindow& form = *m_form;
    form.selectionController().walkStarting = m_gate->hook();

    // "a" holds a folder no scan has walked.
    m_fixture->mkdir("a/fresh");
    PartsOf(form).folderTree->setCurrentItem(childNamed(driveNode(), QStringLiteral("a")));
    walkShowsNothingBefore(44);
    if (QTest::currentTestFailed())
        return;
    // Now the index knows every sub-folder of "a", but Refresh walks afresh;
    // the report shown stays until the walk's replaces it.
    PartsOf(form).refreshButton->click();
    QVERIFY(m_gate->waitEntered());
    QCoreApplication::processEvents();
    QCOMPARE(form.reportRows().size(), 44);
    QCOMPARE(PartsOf(form).statusLine->simpleText(), QStringLiteral("Refreshing report..."));
    m_gate->released.release();
    QVERIFY(ScanDone(form));
    QCOMPARE(form.reportRows().size(), 44);
    QVERIFY(PartsOf(form).statusLine->simpleText().startsWith(QStringLiteral("44 items in ")));
}

// "a/c" holds one file and no folder: the index knows it, but listing it from
// there would cost what its walk costs, so nothing shows before the walk.
void MainWindowIndexTest::folderWithoutSubfoldersWaitsForItsWalk()
{
    QVERIFY(scanDrive());
    MainWindow& form = *m_form;
    form.selectionController().walkStarting = m_gate->hook();
    QTreeWidgetItem* a = childNamed(driveNode(), QStringLiteral("a"));
    PartsOf(form).folderTree->setCurrentItem(a);
    QVERIFY(m_gate->waitEntered());
    m_gate->released.release();
    QVERIFY(ScanDone(form));

    PartsOf(form).folderTree->setCurrentItem(childNamed(a, QStringLiteral("c")));
    walkShowsNothingBefore(1);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(form.reportRows().front().rawName, QByteArray("three"));
}

void MainWindowIndexTest::budgetFromTheSettings_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qulonglong>("budget");
    const qulonglong mb = 1 << 20;
    QTest::newRow("absent") << QByteArray() << 64 * mb;
    QTest::newRow("set") << QByteArray("ScanIndexMegabytes=3\n") << 3 * mb;
    QTest::newRow("none") << QByteArray("ScanIndexMegabytes=0\n") << qulonglong{0};
    QTest::newRow("negative") << QByteArray("ScanIndexMegabytes=-2\n") << 64 * mb;
    QTest::newRow("not a number") << QByteArray("ScanIndexMegabytes=lots\n") << 64 * mb;
}

void MainWindowIndexTest::budgetFromTheSettings()
{
    QFETCH(QByteArray, line);
    QFETCH(qulonglong, budget);
    m_settings->setValues(line);
    QVERIFY(scanDrive());
    QCOMPARE(qulonglong{m_form->scanIndex().budget()}, budget);
    // The drive's scan kept its folders, unless nothing may be kept.
    QCOMPARE(m_form->scanIndex().scans(), size_t{budget > 0 ? 1u : 0u});
    // Saving the other settings at close keeps the line as the user wrote it.
    m_form->close();
    QVERIFY(m_settings->text().contains("WindowWidth="));
    // Not written when it was not there.
    QCOMPARE(m_settings->text().contains("ScanIndexMegabytes"), !line.isEmpty());
    QVERIFY(m_settings->text().contains(line.trimmed()));
}

QTEST_MAIN(MainWindowIndexTest)
#include "tst_mainwindowindex.moc"
