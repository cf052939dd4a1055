/*
 * Drives the main window through opening exported scans as nodes under the first top-level tree
 * item, then checks the tree, report rows, list cells, status line, summary page and buttons. init
 * builds each test a fresh fixture folder holding scan.json and a window whose sources report no
 * drives, so the top-level item starts with no children. Every import goes through importScan and
 * must be followed by a true ScanDone before the window is read. Bad files must raise a message
 * box, answered by a ModalDriver, and leave the tree and the shown report as they were.
 */
#include "support/WindowParts.h"
#include "ModalDriver.h"

#include "app/window/MainWindow.h"
#include "app/pages/StatusLine.h"
#include "navigation/gui/SummarySheet.h"
#include "report/gui/ReportListView.h"
#include "support/Fixture.h"
#include "support/SmallExport.h"
#include "support/ScanWait.h"
#include "support/RowNames.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <QApplication>
#include <QMessageBox>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {


// Searches one level only: it returns the first direct child whose column-0 text equals text, or
// nullptr when node is null or nothing matches. So "photos" is found under an export's node, but
// "2001" is not found from there.
QTreeWidgetItem* childByText(QTreeWidgetItem* node, const QString& text)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// The text the report list shows in a cell.
QString listText(const MainWindow& form, int row, int column)
{
    // Reads display data through the list's model, so the formatted text such as "488KB" is
    // checked rather than a byte count.
    return PartsOf(form).reportList->model()->index(row, column).data().toString();
}

} // namespace

// Qt Test runs init before and cleanup after every slot, so no test sees another's window or
// files.
class MainWindowImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void openedScanIsANodeThatBrowsesAndReports();
    void summaryTellsWhatTheExportSays();
    void badFileGivesAMessageBox();
    void badFileKeepsTheShownReport();
    void escCancelsReadingAFileThatNeverEnds();
    void myComputerShowsNoReport();
    void sameFileAgainSelectsItsNode();
    void closingANode_data();
    void closingANode();
    void rowMenuOpensOnlyWhatIsHere();
    void openScanButton();

private:
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainWindow> m_form;
};

// scan.json is written before the window is built, so any test can import it at once.
void MainWindowImportTest::init()
{
    m_fixture = std::make_unique<Fixture>();
    m_fixture->write("scan.json", smallExportText);
    MainWindowSources sources;
    // With no drives the first top-level item has no children at start, so every child count
    // asserted later counts export nodes only.
    sources.drives = [] { return QVector<DriveEntry>{}; };
    sources.memory = [] { return MemoryFigures{}; };
    sources.system = [] { return SystemFigures{"Linux", "6.1", "GenuineIntel", "Test CPU"}; };
    m_form = std::make_unique<MainWindow>(sources);
}

namespace {

// Opens an export as the Open Scan button does and waits until the window has
// taken it in: true when an export's node is then selected.
bool openScan(MainWindow& window, const QByteArray& file)
{
    window.importScan(file);
    // Also false when the selection after the wait is not an export's node, for example when "My
    // Computer" is still selected.
    return ScanDone(window) && window.importOf(window.selectedNode()) != nullptr;
}

} // namespace

void MainWindowImportTest::cleanup()
{
    // The window is destroyed before the fixture, the reverse of the order init created them.
    m_form.reset();
    m_fixture.reset();
}

void MainWindowImportTest::openedScanIsANodeThatBrowsesAndReports()
{
    m_form->importScan(m_fixture->path("scan.json"));
    QVERIFY(ScanDone(*m_form));
    QTreeWidgetItem* root = PartsOf(*m_form).folderTree->topLevelItem(0);
    QCOMPARE(root->childCount(), 1);
    QTreeWidgetItem* node = root->child(0);
    // A node's text is the export file's name, then the export's top folder with a trailing slash;
    // the selection moves onto the new node.
    QCOMPARE(node->text(0), QString("scan.json: /srv/data/"));
    QCOMPARE(m_form->selectedNode(), node);
    QCOMPARE(m_form->selectedNodePath(), QByteArray("/srv/data/"));

    // Its top folder's report: sizes from the export, allocated with its 512-byte clusters.
    QCOMPARE(RowNames(m_form->reportRows()), (QStringList{"photos", "readme", "empty"}));
    // 500,000 / 1,024 = 488.28, shown as 488KB.
    QCOMPARE(listText(*m_form, 0, ActualSizeColumn), QString("488KB"));     // 500,000 bytes
    // 300,032 + 200,192 bytes in 512-byte clusters
    QCOMPARE(listText(*m_form, 0, AllocatedSizeColumn), QString("489KB"));
    QCOMPARE(listText(*m_form, 0, AttributesColumn), QString("d"));
    // Only the start is pinned: the item count, the folder and the actual size.
    QVERIFY(PartsOf(*m_form).statusLine->simpleText().startsWith("3 items in /srv/data/; actual size 489KB"));

    // Its folders load into the tree from the export, and report like live ones.
    QCOMPARE(node->childCount(), 2);
    // The subfolders come from the export, not the disk; selecting one starts a report that
    // ScanDone must see through.
    PartsOf(*m_form).folderTree->setCurrentItem(childByText(node, "photos"));
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(RowNames(m_form->reportRows()), (QStringList{"a.jpg", "2001"}));
    QCOMPARE(m_form->selectedNodePath(), QByteArray("/srv/data/photos/"));
    // Row 1 is "2001" in the order just checked; drilling goes through the report list because
    // childByText cannot reach that depth.
    DoubleClickReportRow(*m_form, 1); // drills into 2001
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(m_form->selectedNodePath(), QByteArray("/srv/data/photos/2001/"));
    QCOMPARE(RowNames(m_form->reportRows()), QStringList{"b.jpg"});
    QVERIFY(PartsOf(*m_form).statusLine->simpleText().startsWith("1 items in /srv/data/photos/2001/"));
}

void MainWindowImportTest::summaryTellsWhatTheExportSays()
{
    // One summary widget serves every node, so the same pointer is read after each import and
    // reselection.
    SummarySheet* summary = PartsOf(*m_form).summaryPage;
    QVERIFY(openScan(*m_form, m_fixture->path("scan.json")));
    QCOMPARE(summary->diskGroup->title(), QStringLiteral("Scan summary"));
    // On an export's node the drive fields are reused: the path shows the export file, the type
    // its program and version, the total field its top folder and the used field its cluster size.
    QCOMPARE(summary->drivePathValue->text(), QString::fromUtf8(m_fixture->path("scan.json")));
    QCOMPARE(summary->driveTypeValue->text(), QStringLiteral("trovalix-report 2.0"));
    QVERIFY(!summary->clusterSizeValue->text().isEmpty()); // its date
    QCOMPARE(summary->totalBytesValue->text(), QStringLiteral("/srv/data/"));
    QCOMPARE(summary->usedBytesValue->text(), QStringLiteral("512 bytes"));
    QVERIFY(summary->chartPanel->isHidden());

    // An export that does not say its cluster size, nor its date.
    m_fixture->write("other.json", R"([1,0,{"progname":"ncdu","progver":"1.19"},[{"name":"/home/x"}]])");
    QVERIFY(openScan(*m_form, m_fixture->path("other.json")));
    QCOMPARE(summary->driveTypeValue->text(), QStringLiteral("ncdu 1.19"));
    QVERIFY(summary->clusterSizeValue->text().isEmpty());
    QCOMPARE(summary->totalBytesValue->text(), QStringLiteral("/home/x/"));
    QCOMPARE(summary->usedBytesValue->text(), QStringLiteral("4,096 bytes (assumed)"));

    // Back to the first: its own summary again.
    PartsOf(*m_form).folderTree->setCurrentItem(PartsOf(*m_form).folderTree->topLevelItem(0)->child(0));
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(summary->usedBytesValue->text(), QStringLiteral("512 bytes"));
}

void MainWindowImportTest::badFileGivesAMessageBox()
{
    // Only the first 100 bytes are kept, so the reader hits the end at byte 100, as the message
    // text must say.
    m_fixture->write("bad.json", smallExportText.left(100));
    // Declared outside the block so the box's title and text can be read after the driver is gone.
    ModalDriver::Box seen;
    {
        // The driver answers exactly one modal box with Ok; its block ends before the asserts.
        ModalDriver driver({ModalDriver::answerBox(QMessageBox::Ok, &seen)});
        m_form->importScan(m_fixture->path("bad.json"));
        QVERIFY(ScanDone(*m_form));
        // ScanDone alone does not prove the box was answered, so the driver itself is waited on
        // for up to 30 s.
        QVERIFY(QTest::qWaitFor([&driver] { return driver.done(); }, 30000));
    }
    QCOMPARE(seen.title, QString("Open Scan"));
    QVERIFY2(seen.text.contains("at byte 100: the file ends early"), qPrintable(seen.text));
    // A failed import adds no node.
    QCOMPARE(PartsOf(*m_form).folderTree->topLevelItem(0)->childCount(), 0);
}

void MainWindowImportTest::badFileKeepsTheShownReport()
{
    QVERIFY(openScan(*m_form, m_fixture->path("scan.json")));
    // Kept to show that the failure does not overwrite the status line.
    const QString summary = PartsOf(*m_form).statusLine->simpleText();
    m_fixture->write("bad.json", smallExportText.left(100));
    {
        ModalDriver driver({ModalDriver::answerBox(QMessageBox::Ok)});
        m_form->importScan(m_fixture->path("bad.json"));
        QVERIFY(ScanDone(*m_form));
        QVERIFY(QTest::qWaitFor([&driver] { return driver.done(); }, 30000));
    }
    // The selection did not change: its rows and their summary stay together.
    QCOMPARE(RowNames(m_form->reportRows()), (QStringList{"photos", "readme", "empty"}));
    QCOMPARE(PartsOf(*m_form).statusLine->simpleText(), summary);
    // Save stays enabled because the export's report is still the one shown.
    QVERIFY(PartsOf(*m_form).saveButton->isEnabled());
}

void MainWindowImportTest::escCancelsReadingAFileThatNeverEnds()
{
    QVERIFY(openScan(*m_form, m_fixture->path("scan.json")));
    const QString summary = PartsOf(*m_form).statusLine->simpleText();
    // A pipe no one writes to: opening it for reading waits for a writer.
    const QByteArray fifo = m_fixture->path("pipe.json");
    // Opening a FIFO for reading blocks until a writer appears, so the import stays busy for as
    // long as the test wants.
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    m_form->importScan(fifo);
    // While the read waits the window is busy, the status line reads "Reading ..." and an override
    // cursor is set.
    QVERIFY(m_form->isBusy());
    QVERIFY(PartsOf(*m_form).statusLine->simpleText().startsWith("Reading "));
    QVERIFY(QApplication::overrideCursor());

    // Escape sent to the window cancels the read: busy is cleared, the cursor is restored, and the
    // earlier status and rows come back.
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QVERIFY(!m_form->isBusy());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(PartsOf(*m_form).statusLine->simpleText(), summary);
    QCOMPARE(RowNames(m_form->reportRows()), (QStringList{"photos", "readme", "empty"}));

    // A writer comes and goes: the job left behind reads an empty file and
    // ends; nothing of it reaches the window.
    // (Opening it for writing succeeds once the job waits at the other end.)
    int writer = -1;
    // POSIX makes a non-blocking open for writing on a FIFO fail until a reader has it open, so
    // this poll succeeds only once the abandoned job has reached its open. Closing then gives that
    // reader end-of-file.
    QVERIFY(QTest::qWaitFor([&] { return (writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK)) >= 0; }, 10000));
    ::close(writer);
    // Gives the left-behind job 200 ms to end and deliver anything it would.
    QTest::qWait(200);
    // Still the single node from scan.json: the empty read produced neither a node, nor a status
    // change, nor a box.
    QCOMPARE(PartsOf(*m_form).folderTree->topLevelItem(0)->childCount(), 1);
    QCOMPARE(PartsOf(*m_form).statusLine->simpleText(), summary);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // Makes sure the loop below checks at least one widget.
    QVERIFY(QApplication::topLevelWidgets().size() >= 1);
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<QMessageBox*>(widget) || !widget->isVisible());
}

void MainWindowImportTest::myComputerShowsNoReport()
{
    // At start "My Computer" is selected: nothing to save or print.
    QVERIFY(!PartsOf(*m_form).saveButton->isEnabled());
    QVERIFY(!PartsOf(*m_form).printButton->isEnabled());

    QVERIFY(openScan(*m_form, m_fixture->path("scan.json")));
    QVERIFY(PartsOf(*m_form).saveButton->isEnabled());
    QVERIFY(PartsOf(*m_form).printButton->isEnabled());

    // Selecting "My Computer" itself clears the rows and the status line and disables Save and
    // Print.
    QTreeWidgetItem* root = PartsOf(*m_form).folderTree->topLevelItem(0);
    PartsOf(*m_form).folderTree->setCurrentItem(root);
    QVERIFY(m_form->reportRows().isEmpty());
    QCOMPARE(PartsOf(*m_form).reportList->model()->rowCount(), 0);
    QCOMPARE(PartsOf(*m_form).statusLine->simpleText(), QString());
    QVERIFY(!PartsOf(*m_form).saveButton->isEnabled());
    QVERIFY(!PartsOf(*m_form).printButton->isEnabled());

    // Going back to the export's node reports its top folder again and re-enables both buttons.
    PartsOf(*m_form).folderTree->setCurrentItem(root->child(0));
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(m_form->reportRows().size(), 3);
    QVERIFY(PartsOf(*m_form).saveButton->isEnabled());
    QVERIFY(PartsOf(*m_form).printButton->isEnabled());
}

void MainWindowImportTest::sameFileAgainSelectsItsNode()
{
    QVERIFY(openScan(*m_form, m_fixture->path("scan.json")));
    QTreeWidgetItem* node = PartsOf(*m_form).folderTree->topLevelItem(0)->child(0);
    // The selection is moved into "photos" so the reopen below can be seen to move it back to the
    // export's node.
    PartsOf(*m_form).folderTree->setCurrentItem(childByText(node, "photos"));
    // Another spelling of the same file.
    QDir(QFile::decodeName(m_fixture->root())).mkdir("sub");
    // The same file under another spelling adds no node; it selects the existing node and shows
    // its top folder's report.
    QVERIFY(openScan(*m_form, m_fixture->path("sub/../scan.json")));
    QCOMPARE(PartsOf(*m_form).folderTree->topLevelItem(0)->childCount(), 1);
    QCOMPARE(m_form->selectedNode(), node);
    QCOMPARE(RowNames(m_form->reportRows()), (QStringList{"photos", "readme", "empty"}));

    // A copy is another file: a node of its own.
    m_fixture->write("copy.json", smallExportText);
    QVERIFY(openScan(*m_form, m_fixture->path("copy.json")));
    QCOMPARE(PartsOf(*m_form).folderTree->topLevelItem(0)->childCount(), 2);
}

void MainWindowImportTest::closingANode_data()
{
    // byMenu picks the context menu over the Delete key.
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<bool>("fromSubfolder"); // the selection is inside the export
    QTest::newRow("Delete key") << false << false;
    QTest::newRow("context menu") << true << false;
    QTest::newRow("context menu, subfolder shown") << true << true;
}

void MainWindowImportTest::closingANode()
{
    QFETCH(bool, byMenu);
    QFETCH(bool, fromSubfolder);
    m_fixture->write("other.json", smallExportText);
    QVERIFY(openScan(*m_form, m_fixture->path("other.json")));
    QVERIFY(openScan(*m_form, m_fixture->path("scan.json")));
    QTreeWidgetItem* root = PartsOf(*m_form).folderTree->topLevelItem(0);
    // Exports are added in open order, so scan.json, opened second, is child 1.
    QTreeWidgetItem* node = root->child(1);
    m_form->show();
    m_form->activateWindow();
    // The window must be shown and active for the key clicks to reach the tree.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Delete on one of its folders closes nothing: only the export's own node.
    PartsOf(*m_form).folderTree->setCurrentItem(childByText(node, "photos"));
    PartsOf(*m_form).folderTree->setFocus();
    QTest::keyClick(PartsOf(*m_form).folderTree, Qt::Key_Delete);
    QCOMPARE(root->childCount(), 2);
    // With fromSubfolder the selection stays on "photos", while the menu is still requested at the
    // export node's rectangle.
    if (!fromSubfolder)
        PartsOf(*m_form).folderTree->setCurrentItem(node);

    if (byMenu) {
        const QPoint at = PartsOf(*m_form).folderTree->visualItemRect(node).center();
        // The signal is emitted directly with the node's centre rather than through a real right
        // click; the menu is then found as a child of the window.
        Q_EMIT PartsOf(*m_form).folderTree->customContextMenuRequested(at);
        QMenu* menu = m_form->findChild<QMenu*>();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().at(0)->text(), QString("Close"));
        menu->actions().at(0)->trigger();
        menu->close();
    } else {
        PartsOf(*m_form).folderTree->setFocus();
        QTest::keyClick(PartsOf(*m_form).folderTree, Qt::Key_Delete);
    }
    // The node that was closed is scan.json; other.json remains.
    QCOMPARE(root->childCount(), 1);
    QCOMPARE(root->child(0)->text(0), QString("other.json: /srv/data/"));
    // The closed export's rows went with it.
    QCOMPARE(m_form->selectedNode(), root);
    QVERIFY(m_form->reportRows().isEmpty());
    QCOMPARE(PartsOf(*m_form).statusLine->simpleText(), QString());

    // Opened again, it is a node again; "My Computer" is never closed.
    QVERIFY(openScan(*m_form, m_fixture->path("scan.json")));
    QCOMPARE(root->childCount(), 2);
    PartsOf(*m_form).folderTree->setCurrentItem(root);
    PartsOf(*m_form).folderTree->setFocus();
    // Delete on "My Computer" removes nothing, neither it nor its export nodes.
    QTest::keyClick(PartsOf(*m_form).folderTree, Qt::Key_Delete);
    QCOMPARE(PartsOf(*m_form).folderTree->topLevelItemCount(), 1);
    QCOMPARE(root->childCount(), 2);
}

void MainWindowImportTest::rowMenuOpensOnlyWhatIsHere()
{
    // The export's paths are the exporting machine's: this one has no /srv/data/photos.
    QVERIFY(openScan(*m_form, m_fixture->path("scan.json")));
    // indexOf gives -1 if "photos" is missing, and for -1 rowMenu returns no menu, so the QVERIFY
    // below fails.
    const int photos = static_cast<int>(RowNames(m_form->reportRows()).indexOf("photos"));
    // The caller owns the menu rowMenu returns.
    std::unique_ptr<QMenu> menu(m_form->rowMenu(photos));
    QVERIFY(menu);
    for (QAction* a : menu->actions())
        QCOMPARE(a->isEnabled(), a->text() == "Copy Path");
}

void MainWindowImportTest::openScanButton()
{
    QCOMPARE(PartsOf(*m_form).openScanButton->toolTip(), QString("Open Scan"));
    QCOMPARE(PartsOf(*m_form).openScanButton->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // The Open Scan button sits right of Refresh.
    QVERIFY(PartsOf(*m_form).openScanButton->x() > PartsOf(*m_form).refreshButton->x());
    // The driver types the export's path into the file dialog the button opens.
    ModalDriver driver({ModalDriver::typeFileName(QFile::decodeName(m_fixture->path("scan.json")))});
    PartsOf(*m_form).openScanButton->click();
    // Checked right after click without waiting, so the dialog has run to its end within click.
    QVERIFY(driver.done());
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(m_form->selectedNodeText(), QString("scan.json: /srv/data/"));
}

QTEST_MAIN(MainWindowImportTest)
#include "tst_mainwindowimport.moc"
