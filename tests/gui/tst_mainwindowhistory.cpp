// The scan history in the window: with the option on, each finished scan of a
// folder is kept (not a cancelled one); with it off, none; "Compare with the
// last scan" finds the scan kept before the one on show.

#include "support/WindowParts.h"
#include "selection/SelectionController.h"
#include "app/window/MainWindow.h"
#include "exchange/ImportedScan.h"
#include "history/ScanHistory.h"
#include "jobs/ScanJob.h"
#include "support/Fixture.h"
#include "support/FixtureDrive.h"
#include "support/ScanWait.h"
#include "support/TemporarySettings.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSemaphore>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Holds a walk at its start until released.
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
};

bool Kept(const MainWindow& form)
{
    return ScanDone(form) && QTest::qWaitFor([&form] { return !form.isKeepingScan(); }, 30000);
}

} // namespace

class MainWindowHistoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void optionIsOffAtFirst();
    void keepsEachFinishedScan();
    void keepsNoneWithTheOptionOff();
    void keepsNoEarlyReportOfTheIndex();
    void keepsNoCancelledScan();
    void aFailureIsSaidOnce();

private:
    MainWindow& openWindow();
    void selectGamma();

    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainWindow> m_form;
    std::unique_ptr<WalkGate> m_gate;
};

void MainWindowHistoryTest::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_gate = std::make_unique<WalkGate>();
    m_fixture = std::make_unique<Fixture>();
    m_fixture->mkdir("gamma");
    m_fixture->mkdir("gamma/inner");
    m_fixture->file("gamma/inner/data.bin", 10000);
    m_fixture->file("gamma/top.txt", 3000);
}

void MainWindowHistoryTest::cleanup()
{
    m_gate->released.release(1000);
    ScanJob::waitForJobs(30000);
    if (m_form)
        QDir(QFile::decodeName(m_form->scanHistory().root())).removeRecursively();
    m_form.reset();
    m_fixture.reset();
    m_settings.reset();
}

MainWindow& MainWindowHistoryTest::openWindow()
{
    m_form = std::make_unique<MainWindow>(FixtureAsOnlyDrive(*m_fixture));
    return *m_form;
}

void MainWindowHistoryTest::selectGamma()
{
    m_form->selectFolderPath(m_fixture->path("gamma/"));
    QVERIFY(Kept(*m_form));
    QCOMPARE(m_form->selectedNodePath(), m_fixture->path("gamma/"));
}

void MainWindowHistoryTest::optionIsOffAtFirst()
{
    MainWindow& form = openWindow();
    QCheckBox* option = PartsOf(form).optionsPage->keepScansCheckBox;
    QVERIFY(!option->isChecked());
    QCOMPARE(option->text(), QStringLiteral("Keep the last 10 scans of each folder"));
    QCOMPARE(PartsOf(form).compareLastAction->text(), QStringLiteral("Compare with the last scan"));
    // The history lies in the user's data folder.
    QVERIFY(form.scanHistory().root().startsWith(qgetenv("XDG_DATA_HOME") + '/'));
}

void MainWindowHistoryTest::keepsEachFinishedScan()
{
    MainWindow& form = openWindow();
    PartsOf(form).optionsPage->keepScansCheckBox->setChecked(true);
    selectGamma();
    const QByteArray gamma = m_fixture->path("gamma/");
    QList<QByteArray> scans = form.scanHistory().scans(gamma);
    QCOMPARE(scans.size(), 1);
    // The scan on show is the only one: there is no last scan to compare with.
    QCOMPARE(form.lastScanOfSelection(), QByteArray());
    QString error;
    const std::optional<ImportedScan> first = ImportedScan::open(scans[0], std::nullopt, error);
    QVERIFY2(first, qPrintable(error));
    QCOMPARE(first->topPath(), gamma);
    QCOMPARE(first->list(gamma).entries.size(), size_t(2));

    // A second scan compares with the first.
    m_fixture->file("gamma/new.txt", 100);
    PartsOf(form).refreshButton->click();
    QVERIFY(Kept(form));
    scans = form.scanHistory().scans(gamma);
    QCOMPARE(scans.size(), 2);
    QCOMPARE(form.lastScanOfSelection(), scans[0]);
    const std::optional<ImportedScan> second = ImportedScan::open(scans[1], std::nullopt, error);
    QVERIFY2(second, qPrintable(error));
    QCOMPARE(second->list(gamma).entries.size(), size_t(3));
    // A report row's menu offers the comparison with the first scan: the
    // file made since is new, the others are the same.
    QAbstractItemView* list = PartsOf(form).reportList;
    Q_EMIT list->customContextMenuRequested(list->visualRect(list->model()->index(0, 0)).center());
    QMenu* menu = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    QVERIFY(menu->actions().contains(PartsOf(form).compareLastAction));
    QVERIFY(PartsOf(form).compareLastAction->isEnabled());
    menu->close();
    PartsOf(form).compareLastAction->trigger();
    QVERIFY(QTest::qWaitFor([&] { return form.isComparing() && !form.isBusy(); }));
    QAbstractItemModel* compared = PartsOf(form).comparisonList->model();
    const QModelIndexList newRow =
        compared->match(compared->index(0, 0), Qt::DisplayRole, QStringLiteral("new.txt"), 1, Qt::MatchExactly);
    QCOMPARE(newRow.size(), 1);
    QVERIFY(PartsOf(form).comparisonSummary->text().contains(QStringLiteral("1 new, 0 removed")));

    // The option is saved, and read at the next start.
    form.close();
    m_form.reset();
    MainWindow& again = openWindow();
    QVERIFY(PartsOf(again).optionsPage->keepScansCheckBox->isChecked());
    QVERIFY(m_settings->text().contains("KeepScans=1\n"));
}

void MainWindowHistoryTest::keepsNoneWithTheOptionOff()
{
    MainWindow& form = openWindow();
    selectGamma();
    PartsOf(form).refreshButton->click();
    QVERIFY(Kept(form));
    QVERIFY(form.scanHistory().scans(m_fixture->path("gamma/")).isEmpty());
    QVERIFY(!QFile::exists(QFile::decodeName(form.scanHistory().root())));
    form.close();
    QVERIFY(!m_settings->text().contains("KeepScans"));
}

// A folder the drive's scan walked shows its report from the index at once,
// then its own walk ends: that walk is kept, once, the early report is not.
void MainWindowHistoryTest::keepsNoEarlyReportOfTheIndex()
{
    MainWindow& form = openWindow();
    PartsOf(form).optionsPage->keepScansCheckBox->setChecked(true);
    PartsOf(form).folderTree->setCurrentItem(PartsOf(form).folderTree->topLevelItem(0)->child(0));
    QVERIFY(Kept(form));
    QCOMPARE(form.selectedNodePath(), m_fixture->root());
    QCOMPARE(form.scanHistory().scans(m_fixture->root()).size(), 1);
    selectGamma();
    QCOMPARE(form.scanHistory().scans(m_fixture->path("gamma/")).size(), 1);
    QCOMPARE(form.scanHistory().scans(m_fixture->root()).size(), 1);
}

void MainWindowHistoryTest::keepsNoCancelledScan()
{
    MainWindow& form = openWindow();
    selectGamma();
    PartsOf(form).optionsPage->keepScansCheckBox->setChecked(true);
    form.selectionController().walkStarting = m_gate->hook();
    PartsOf(form).refreshButton->click();
    QVERIFY(m_gate->waitEntered()); // the walk of gamma is held at its start
    QTest::keyClick(PartsOf(form).folderTree, Qt::Key_Escape);
    QCOMPARE(PartsOf(form).statusLine->simpleText(), QStringLiteral("Refresh cancelled"));
    m_gate->released.release();
    QVERIFY(Kept(form));
    QVERIFY(ScanJob::waitForJobs(30000));
    QCoreApplication::processEvents();
    QVERIFY(!form.isKeepingScan());
    QVERIFY(form.scanHistory().scans(m_fixture->path("gamma/")).isEmpty());

    // The same folder scanned to the end is kept.
    form.selectionController().walkStarting = {};
    PartsOf(form).refreshButton->click();
    QVERIFY(Kept(form));
    QCOMPARE(form.scanHistory().scans(m_fixture->path("gamma/")).size(), 1);
}

void MainWindowHistoryTest::aFailureIsSaidOnce()
{
    MainWindow& form = openWindow();
    // A file where the history's folder should be: no scan can be kept.
    const QByteArray root = form.scanHistory().root();
    QVERIFY(QDir().mkpath(QFile::decodeName(root.left(root.lastIndexOf('/')))));
    QFile blocker(QFile::decodeName(root));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PartsOf(form).optionsPage->keepScansCheckBox->setChecked(true);
    selectGamma();
    const QString said = "The scan of " + QFile::decodeName(m_fixture->path("gamma/"))
        + " could not be kept to compare with: Not a directory";
    QCOMPARE(PartsOf(form).statusLine->simpleText(), said);
    // The report is still there, and the next failing scan keeps the report's own line.
    QCOMPARE(form.reportRows().size(), 2);
    PartsOf(form).refreshButton->click();
    QVERIFY(Kept(form));
    QVERIFY(PartsOf(form).statusLine->simpleText().startsWith("2 items in "));
    QFile::remove(QFile::decodeName(root));
}

QTEST_MAIN(MainWindowHistoryTest)
#include "tst_mainwindowhistory.moc"
