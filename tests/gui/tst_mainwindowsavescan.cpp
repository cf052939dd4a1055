// Save Scan... (Ctrl+Shift+S): the selected folder's tree written as a scan
// export, read back as the command reads it.

#include "support/WindowParts.h"
#include "ModalDriver.h"
#include "app/pages/StatusLine.h"
#include "app/window/MainWindow.h"
#include "exchange/ImportedScan.h"
#include "navigation/DriveList.h"
#include "scan/DriveGeometry.h"
#include "support/Fixture.h"
#include "support/FixtureDrive.h"
#include "support/ScanWait.h"
#include "support/TemporarySettings.h"
#include "tree/KeptTreeShelf.h"

#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

// Every test starts from init: a window with the fixture as its one drive and gamma selected and
// scanned. m_out is a second fixture that takes the exports.
class MainWindowSaveScanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void savesTheSelectedFolder();
    void refusesWhatItCannotSave_data();
    void refusesWhatItCannotSave();
    void failureLeavesTheOldFile();
    void savesTheScanOnShow_data();
    void savesTheScanOnShow();

private:
    // Sent to the window itself. init activates it so the shortcut is handled.
    void pressSaveScan() { QTest::keyClick(m_form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); }

    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<Fixture> m_out;
    std::unique_ptr<MainWindow> m_form;
};

void MainWindowSaveScanTest::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_fixture = std::make_unique<Fixture>();
    // A separate fixture, so the exports are never written inside the scanned folder.
    m_out = std::make_unique<Fixture>();
    Fixture& f = *m_fixture;
    f.mkdir("gamma");
    f.mkdir("gamma/inner");
    f.file("gamma/inner/data.bin", 10000);
    f.file("gamma/top.txt", 3000);
    // outside.txt lies outside gamma and must not appear in an export of it.
    f.file("outside.txt", 10);
    MainWindowSources sources = FixtureAsOnlyDrive(f);
    m_form = std::make_unique<MainWindow>(sources);
    m_form->activateWindow();
    // Without an active window the key press in pressSaveScan could miss the window's shortcut.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_form->selectFolderPath(f.path("gamma/"));
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(m_form->selectedNodePath(), f.path("gamma/"));
}

void MainWindowSaveScanTest::cleanup()
{
    m_form.reset();
    m_out.reset();
    m_fixture.reset();
    m_settings.reset();
}

void MainWindowSaveScanTest::savesTheSelectedFolder()
{
    const QByteArray file = m_out->path("gamma.json.gz");
    ModalDriver driver({ModalDriver::typeFileName(QFile::decodeName(file))});
    pressSaveScan();
    QVERIFY(driver.done());
    // The save runs as a scan job, and the status line is only set once it ends.
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(driver.unexpected(), 0);
    QCOMPARE(PartsOf(*m_form).statusLine->simpleText(),
             "The scan of " + QFile::decodeName(m_fixture->path("gamma/")) + " was saved to " + QFile::decodeName(file));

    // Only the selected folder, whole, with the drive's cluster size.
    QString error;
    // On failure the scan is empty and error holds the reason, which QVERIFY2 prints.
    const std::optional<ImportedScan> scan = ImportedScan::open(file, std::nullopt, error);
    QVERIFY2(scan, qPrintable(error));
    QCOMPARE(scan->topPath(), m_fixture->path("gamma/"));
    DriveGeometry geometry;
    QVERIFY(QueryDriveGeometry(m_fixture->root(), geometry));
    QVERIFY(!scan->clusterAssumed());
    // The cluster size comes from the drive, not an assumed default.
    QCOMPARE(scan->clusterSize(), uint64_t(geometry.clusterSize));
    FolderListing listing = scan->list(scan->topPath());
    QVERIFY(listing.listed);
    // Sorted, so the checks do not depend on the export's entry order.
    std::sort(listing.entries.begin(), listing.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    // inner's 10000 is its one file, data.bin. top.txt has 3000.
    QCOMPARE(listing.entries.size(), size_t(2));
    QCOMPARE(listing.entries[0].name, QByteArray("inner"));
    QCOMPARE(listing.entries[0].sums.actual, uint64_t(10000));
    QCOMPARE(listing.entries[1].name, QByteArray("top.txt"));
    QCOMPARE(listing.entries[1].sums.actual, uint64_t(3000));
}

void MainWindowSaveScanTest::refusesWhatItCannotSave_data()
{
    QTest::addColumn<bool>("opened"); // a folder of an opened export, else "My Computer"
    QTest::addColumn<QString>("text");
    QTest::newRow("a folder of an opened scan") << true << "This folder comes from an opened scan: its file holds it already.";
    QTest::newRow("no drive or folder") << false << "Select a drive or a folder to save its scan.";
}

void MainWindowSaveScanTest::refusesWhatItCannotSave()
{
    QFETCH(bool, opened);
    QFETCH(QString, text);
    if (opened) {
        m_out->write("opened.json", R"([1,2,{},[{"name":"/srv/data"},{"name":"a","asize":1}]])");
        m_form->importScan(m_out->path("opened.json"));
        QVERIFY(ScanDone(*m_form));
        // The selection must be a node of the import, the case the save refuses.
        QVERIFY(m_form->importOf(m_form->selectedNode()));
    } else {
        // The top-level node is neither a drive nor a folder.
        PartsOf(*m_form).folderTree->setCurrentItem(PartsOf(*m_form).folderTree->topLevelItem(0));
        QVERIFY(ScanDone(*m_form));
    }
    ModalDriver::Box seen;
    ModalDriver driver({ModalDriver::answerBox(QMessageBox::Ok, &seen)});
    pressSaveScan();
    // Waited for, since the box may open only after the key press returns.
    QVERIFY(QTest::qWaitFor([&] { return driver.done(); }));
    QCOMPARE(seen.title, QString("Save Scan"));
    QCOMPARE(seen.text, text);
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(driver.unexpected(), 0); // no file dialog after it
}

void MainWindowSaveScanTest::failureLeavesTheOldFile()
{
    // A file where the export's folder should be: the export cannot be made.
    m_out->write("old.json", "kept");
    // The parent of the target is a regular file, so the export cannot be created and the OS
    // reports Not a directory.
    const QByteArray file = m_out->path("old.json/new.json");
    ModalDriver::Box seen;
    ModalDriver driver({ModalDriver::answerBox(QMessageBox::Ok, &seen)});
    // Called directly, skipping the file dialog. Only the warning box is answered.
    m_form->saveScanTo(m_fixture->path("gamma/"), file);
    QVERIFY(ScanDone(*m_form));
    QVERIFY(QTest::qWaitFor([&] { return driver.done(); }));
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.text, "Cannot save the scan to " + QFile::decodeName(file) + ":\nNot a directory");
    QFile old(QFile::decodeName(m_out->path("old.json")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The file in the way keeps its content.
    QCOMPARE(old.readAll(), QByteArray("kept"));
}

void MainWindowSaveScanTest::savesTheScanOnShow_data()
{
    QTest::addColumn<bool>("treeKept"); // the scan's tree fits the memory set aside for it
    QTest::newRow("from the kept tree") << true;
    QTest::newRow("walked again without one") << false;
}

// The export is the scan the report shows, as its tree holds it; without a
// kept tree the folder is walked as it is now.
void MainWindowSaveScanTest::savesTheScanOnShow()
{
    QFETCH(bool, treeKept);
    if (!treeKept) {
        // A budget of 1 leaves no room for a tree. The refresh rescans gamma under it.
        m_form->setKeptTreeBudget(1); // no tree fits: none is kept
        PartsOf(*m_form).refreshButton->click();
        QVERIFY(ScanDone(*m_form));
        const auto found = m_form->keptTrees().find(KeptTreeShelf::disk, m_fixture->path("gamma/"));
        // Either nothing is kept, or a tree without files, so the export must walk the folder.
        QVERIFY(!found || found->tree->foldersOnly());
    } else {
        const auto found = m_form->keptTrees().find(KeptTreeShelf::disk, m_fixture->path("gamma/"));
        QVERIFY(found && !found->tree->foldersOnly());
    }
    // since.txt can appear in the export only if gamma is walked again.
    m_fixture->file("gamma/since.txt", 5000); // after the scan on show
    const QByteArray file = m_out->path("gamma.json");
    m_form->saveScanTo(m_fixture->path("gamma/"), file);
    QVERIFY(ScanDone(*m_form));
    QString error;
    const std::optional<ImportedScan> scan = ImportedScan::open(file, std::nullopt, error);
    QVERIFY2(scan, qPrintable(error));
    QCOMPARE(scan->topPath(), m_fixture->path("gamma/"));
    QStringList names;
    for (const FolderEntry& entry : scan->list(scan->topPath()).entries)
        names << QString::fromUtf8(entry.name);
    names.sort();
    // The kept tree gives the scan as shown, without since.txt. The new walk finds since.txt too.
    QCOMPARE(names, treeKept ? QStringList({"inner", "top.txt"}) : QStringList({"inner", "since.txt", "top.txt"}));
    const FolderListing inner = scan->list(m_fixture->path("gamma/inner/"));
    QCOMPARE(inner.entries.size(), size_t(1));
    // inner is unchanged, so both ways list its one file of 10000.
    QCOMPARE(inner.entries[0].sums.actual, uint64_t(10000));
}

QTEST_MAIN(MainWindowSaveScanTest)
#include "tst_mainwindowsavescan.moc"
