// Compare With... (Ctrl+Shift+O): a live folder compared with an export of it
// made before it changed; drilled into, charted, saved as the command's CSV;
// a bad file changes nothing.

#include "support/WindowParts.h"
#include "ModalDriver.h"
#include "app/pages/StatusLine.h"
#include "app/window/CompareDialog.h"
#include "app/window/MainWindow.h"
#include "charts/ChangeChartLayout.h"
#include "compare/ComparedRows.h"
#include "format/LocaleFormat.h"
#include "jobs/ScanExport.h"
#include "navigation/gui/TreeNodes.h"
#include "scan/DriveGeometry.h"
#include "scan/FolderScan.h"
#include "support/Fixture.h"
#include "support/FixtureDrive.h"
#include "support/ProcessRun.h"
#include "support/ScanWait.h"
#include "support/SmallExport.h"
#include "support/TemporarySettings.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "name status change" for each row the comparison list shows, in its order.
QStringList shownRows(const ReportListView* list)
{
    // The model is read in its current sort order, so the result follows any heading the test has
    // clicked. Only the name, status and change columns are joined, each followed by one space, as
    // in "gone.txt removed " plus the change text.
    QStringList rows;
    const QAbstractItemModel* model = list->model();
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->index(r, ComparedNameColumn).data().toString() + ' '
                    + model->index(r, ComparedStatusColumn).data().toString() + ' '
                    + model->index(r, ComparedChangeColumn).data().toString();
    return rows;
}

} // namespace

// Each slot gets a fresh setup from init: the folder "data" is exported, then changed, then
// selected and scanned in a new window. Cleanup tears the setup down after each slot.
class MainWindowCompareTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsTheChanges();
    void drillsIntoFolders();
    void savesTheCommandsCsv();
    void badFileChangesNothing();
    void asksWhichFolderToLineUp();
    void escCancelsReadingAFileThatNeverEnds();
    void keyAsksForTheFile();
    void comparesAnOpenedScan();

private:
    // The change from a file of `before` bytes to one of `after` as the list
    // shows it, on the fixture's drive; 0: no file on that side.
    QString change(uint64_t before, uint64_t after) const
    {
        // A size of zero stays zero, so a missing side counts nothing. Any other size is rounded
        // up to whole clusters of the fixture's drive, because the list compares allocated bytes.
        // For example, with 4,096-byte clusters, 5,000 and 8,000 bytes would both become 8,192.
        const auto allocated = [this](uint64_t size) { return size == 0 ? 0 : AllocatedBytes(size, m_cluster); };
        // The text is built with the window's current unit and locale, so it matches the list only
        // if called after the megabyte box is set.
        return ComparedChangeText(ByteChange::between(allocated(before), allocated(after)), m_form->displayUnit(),
                                  m_form->localeFormat());
    }
    // This helper suits only files that compare at once. A file that opens the folder dialog or an
    // error box leaves the window not comparing, and the check below then fails.
    void compare(const QByteArray& file)
    {
        m_form->compareWithFile(file);
        QVERIFY(ScanDone(*m_form));
        QVERIFY(m_form->isComparing());
    }
    void openRow(const QString& name)
    {
        // The comparison list is looked up for each call, so this works on whatever folder the
        // window shows now.
        ReportListView* list = PartsOf(*m_form).comparisonList;
        const QModelIndexList found =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        // A missing or repeated name fails here, before any key is sent.
        QCOMPARE(found.size(), 1);
        list->selectRow(found.first().row());
        // Return goes to the focused widget, so the list needs focus for the key to open the
        // selected row.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        // This wait also passes when the row opens nothing, as with the removed "oldonly".
        QVERIFY(ScanDone(*m_form));
    }

    // Keeps the window's settings in a temporary store for the whole test. It is reset last in
    // cleanup.
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<Fixture> m_fixture;
    // A second fixture for the files the tests write: the export, the saved CSV, the bad file and
    // the pipe. Keeping them apart stops them from showing up as items of "data".
    std::unique_ptr<Fixture> m_out;
    // Destroyed first in cleanup, before the folders the window may still be reading.
    std::unique_ptr<MainWindow> m_form;
    // Path of the gzipped export of "data", taken before its changes.
    QByteArray m_export;
    // The drive's allocation unit in bytes, set in init. change() rounds by it.
    uint64_t m_cluster = 0;
};

void MainWindowCompareTest::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_fixture = std::make_unique<Fixture>();
    m_out = std::make_unique<Fixture>();
    Fixture& f = *m_fixture;
    // The state before: two files that will change size, one file to be removed, one file left
    // alone, a subfolder that will gain a file, and a folder that will vanish.
    f.mkdir("data");
    f.file("data/grows.bin", 10000);
    f.file("data/shrinks.bin", 40000);
    f.file("data/gone.txt", 3000);
    f.file("data/same.txt", 100);
    f.mkdir("data/sub");
    f.file("data/sub/inner.bin", 20000);
    f.mkdir("data/oldonly");
    f.file("data/oldonly/x.bin", 7000);

    // The export made before the changes.
    DriveGeometry geometry;
    // The drive's geometry gives the cluster size. It is used both by the export and by change().
    QVERIFY(QueryDriveGeometry(f.root(), geometry));
    m_cluster = ClusterBytes(geometry.clusterSize);
    m_export = m_out->path("data.json.gz");
    ScanRequest request;
    request.path = f.path("data/");
    request.geometry = geometry;
    FolderListing listing;
    // A non-zero result fails init, so no slot runs without the export.
    QCOMPARE(WriteScanExport(m_export, request, listing, "1.0"), 0);

    // The changes after the export: grows.bin goes from 10,000 to 50,000 bytes and shrinks.bin
    // from 40,000 to 1,000. gone.txt and all of oldonly are removed, sub gains extra.bin, and
    // newdir is made with one file.
    f.file("data/grows.bin", 50000);
    f.file("data/shrinks.bin", 1000);
    QVERIFY(QFile::remove(QFile::decodeName(f.path("data/gone.txt"))));
    QVERIFY(QFile::remove(QFile::decodeName(f.path("data/oldonly/x.bin"))));
    // rmdir removes only an empty folder, so x.bin must go first.
    QVERIFY(QDir().rmdir(QFile::decodeName(f.path("data/oldonly"))));
    f.file("data/sub/extra.bin", 8000);
    f.mkdir("data/newdir");
    f.file("data/newdir/n.bin", 5000);

    // The fixture is the window's only drive. The folder tree's top level is built from that
    // alone.
    m_form = std::make_unique<MainWindow>(FixtureAsOnlyDrive(f));
    m_form->activateWindow();
    // Key clicks later in the test go to the active window; waiting here keeps the first ones from
    // being lost.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Page 0 is the report page, where the comparison list takes the report list's place. Page 1
    // holds the chart.
    PartsOf(*m_form).pages->setCurrentIndex(0);
    m_form->selectFolderPath(f.path("data/"));
    QVERIFY(ScanDone(*m_form));
    // Every slot starts with "data" selected and scanned, which is the folder the export was made
    // of.
    QCOMPARE(m_form->selectedNodePath(), f.path("data/"));
}

// The window goes first, then the output and live fixtures, and the settings last.
void MainWindowCompareTest::cleanup()
{
    m_form.reset();
    m_out.reset();
    m_fixture.reset();
    m_settings.reset();
}

void MainWindowCompareTest::showsTheChanges()
{
    const WindowParts parts = PartsOf(*m_form);
    QVERIFY(!m_form->isComparing());
    compare(m_export);
    // The comparison takes the report's place on the report page.
    QVERIFY(parts.comparisonList->isVisible());
    QVERIFY(!parts.reportList->isVisible());
    QCOMPARE(parts.comparisonList->model()->headerData(ComparedStatusColumn, Qt::Horizontal).toString(), "Status");
    QCOMPARE(parts.comparisonList->model()->headerData(ComparedChangeColumn, Qt::Horizontal).toString(), "Change");

    // Largest growth first, largest shrink last, ties by name ("sub" grew by
    // one file of 8,000 bytes, "newdir" holds one of 5,000: both one cluster
    // more than a whole one).
    QCOMPARE(change(0, 5000), change(0, 8000));
    // Change order: grows.bin has the largest growth. newdir and sub tie, and newdir comes first
    // by name. same.txt is at zero. gone.txt removes less than oldonly. shrinks.bin loses the
    // most.
    QCOMPARE(shownRows(parts.comparisonList),
             (QStringList{"grows.bin grown " + change(10000, 50000), "newdir new " + change(0, 5000),
                          "sub grown " + change(0, 8000), "same.txt same " + change(100, 100),
                          "gone.txt removed " + change(3000, 0), "oldonly removed " + change(7000, 0),
                          "shrinks.bin shrunk " + change(40000, 1000)}));
    // A removed entry shows its old size, and no new one.
    const QAbstractItemModel* model = parts.comparisonList->model();
    // Row 4 is gone.txt in the order checked above.
    QCOMPARE(model->index(4, ComparedOldSizeColumn).data().toString(),
             ComparedSizeText(AllocatedBytes(3000, m_cluster), m_form->displayUnit(), m_form->localeFormat()));
    QCOMPARE(model->index(4, ComparedNewSizeColumn).data().toString(), QString());
    QVERIFY(model->index(4, ComparedNameColumn).data(Qt::ToolTipRole).toString().contains("older scan"));

    // The summary line as the command's.
    const QString summary = parts.comparisonSummary->text();
    // "7 items" counts every row, same.txt included. The counts at the end add up to only 6, since
    // the unchanged entry falls under none of them.
    QVERIFY2(summary.startsWith("7 items in " + QFile::decodeName(m_fixture->path("data/")) + "; allocated size "),
             qPrintable(summary));
    QVERIFY2(summary.endsWith("; 2 grown, 1 shrunk, 1 new, 2 removed, 0 uncertain"), qPrintable(summary));
    // The status line repeats the summary word for word.
    QCOMPARE(parts.statusLine->simpleText(), summary);

    // Sorting by the new columns, as the report's headings sort: another
    // column ascending, the same one turned round.
    QCOMPARE(parts.sortStatus->text(), QString(" Items sorted by Change (descending)"));
    // Emitting the header's signal acts as a click on that heading.
    parts.comparisonList->header()->sectionClicked(ComparedStatusColumn);
    QCOMPARE(model->index(0, ComparedNameColumn).data().toString(), QString("grows.bin"));
    QCOMPARE(model->index(6, ComparedNameColumn).data().toString(), QString("same.txt"));
    QCOMPARE(parts.sortStatus->text(), QString(" Items sorted by Status (ascending)"));
    // A second click on the same heading reverses the order, bringing same.txt to the top.
    parts.comparisonList->header()->sectionClicked(ComparedStatusColumn);
    QCOMPARE(model->index(0, ComparedNameColumn).data().toString(), QString("same.txt"));
    // Moving to Change starts ascending, so the largest shrink leads. One more click brings back
    // descending order, with grows.bin first.
    parts.comparisonList->header()->sectionClicked(ComparedChangeColumn);
    QCOMPARE(model->index(0, ComparedNameColumn).data().toString(), QString("shrinks.bin"));
    parts.comparisonList->header()->sectionClicked(ComparedChangeColumn);
    QCOMPARE(model->index(0, ComparedNameColumn).data().toString(), QString("grows.bin"));

    // The bar chart: growth and shrink in their colours, on either side of one axis.
    parts.barButton->click();
    parts.pages->setCurrentIndex(1);
    // A 600-pixel width leaves room for bars on both sides of the axis.
    parts.chartBox->resize(600, parts.chartBox->height());
    parts.chartBox->grab(); // the box then takes the height of seven rows
    // The height settles to seven row pitches plus the chart's top margin plus 14.
    QTRY_COMPARE(parts.chartBox->height(), BarRowPitch * 7 + BarChartTop + 14);
    const QImage image = parts.chartBox->grab().toImage();
    // Scans one pixel line through the middle of a bar row (pitch times row, plus the top margin,
    // plus 7). It looks for an exact colour match with x in [from, to).
    const auto rowHas = [&](int row, ChartColor colour, int from, int to) {
        const int y = BarRowPitch * row + BarChartTop + 7;
        for (int x = from; x < to; ++x)
            if (image.pixelColor(x, y) == QColor(ColorRed(colour), ColorGreen(colour), ColorBlue(colour)))
                return true;
        return false;
    };
    // The first growth-coloured pixel in row 0 (grows.bin) is where growth bars begin. It is taken
    // as the axis, or -1 if none is found.
    const int axis = [&] {
        const int y = BarRowPitch * 0 + BarChartTop + 7;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(ColorRed(ChangeGrowthColor), ColorGreen(ChangeGrowthColor),
                                                 ColorBlue(ChangeGrowthColor)))
                return x;
        return -1;
    }();
    // Shrink bars need the space to the left, so the axis must lie beyond 200 pixels.
    QVERIFY(axis > 200);
    // Row 1 (newdir) has growth only to the right of the axis; row 6 (shrinks.bin) has shrink only
    // to its left.
    QVERIFY(rowHas(1, ChangeGrowthColor, axis, image.width()));
    QVERIFY(!rowHas(1, ChangeGrowthColor, 0, axis));
    QVERIFY(rowHas(6, ChangeShrinkColor, 0, axis));
    QVERIFY(!rowHas(6, ChangeShrinkColor, axis, image.width()));

    // Megabytes: the sizes, changes and summary follow.
    parts.megabyteCheckBox->setChecked(true);
    QVERIFY(model->index(0, ComparedChangeColumn).data().toString().endsWith("MB"));
    QVERIFY(model->index(0, ComparedOldSizeColumn).data().toString().endsWith("MB"));
    QVERIFY2(parts.comparisonSummary->text().contains("MB -> "), qPrintable(parts.comparisonSummary->text()));
    QCOMPARE(parts.statusLine->simpleText(), parts.comparisonSummary->text());
    parts.megabyteCheckBox->setChecked(false);
    // Unchecking the box brings back the byte summary exactly as before.
    QCOMPARE(parts.comparisonSummary->text(), summary);

    // Refresh (F5) compares afresh: a file made meanwhile is new.
    m_fixture->file("data/later.txt", 100);
    // F5 rescans the live folder and compares it again with the same export.
    QTest::keyClick(m_form.get(), Qt::Key_F5);
    QVERIFY(ScanDone(*m_form));
    QVERIFY(shownRows(parts.comparisonList).contains("later.txt new " + change(0, 100)));
    QVERIFY(m_form->isComparing());
    QVERIFY(parts.comparisonSummary->text().startsWith("8 items in "));
    // There is no second line. That line is shown when the two sides count in clusters of
    // different sizes, and here the export and the folder share one drive.
    QCOMPARE(parts.comparisonSummary->text().count('\n'), 0); // the same clusters on both sides

    // Ending it brings the report back.
    parts.pages->setCurrentIndex(0);
    m_form->endComparison();
    QVERIFY(!m_form->isComparing());
    QVERIFY(parts.reportList->isVisible());
    QVERIFY(!parts.comparisonList->isVisible());
    // Ending the comparison also puts back the report's own sort heading.
    QCOMPARE(parts.sortStatus->text(), QString(" Items sorted by Allocated Size (descending)"));
}

void MainWindowCompareTest::drillsIntoFolders()
{
    const WindowParts parts = PartsOf(*m_form);
    compare(m_export);
    // Opening "sub" selects it and keeps comparing, now with the rows inside sub alone.
    openRow("sub");
    QCOMPARE(m_form->selectedNodePath(), m_fixture->path("data/sub/"));
    QVERIFY(m_form->isComparing());
    QCOMPARE(shownRows(parts.comparisonList),
             (QStringList{"extra.bin new " + change(0, 8000), "inner.bin same " + change(20000, 20000)}));
    QVERIFY(parts.comparisonSummary->text().startsWith("2 items in " + QFile::decodeName(m_fixture->path("data/sub/"))));

    // Back up, then, by a double click on its bar, into a folder the export
    // does not have: all of it is new.
    m_form->selectParentNode();
    QVERIFY(ScanDone(*m_form));
    // Row 1 is newdir in the default change order, so it is the chart's second bar.
    QCOMPARE(parts.comparisonList->model()->rowCount(), 7);
    QCOMPARE(parts.comparisonList->model()->index(1, ComparedNameColumn).data().toString(), QString("newdir"));
    parts.barButton->click();
    // A press at x 10 inside row 1 (pitch plus top margin plus 5) picks that bar. The double click
    // then opens it.
    Q_EMIT parts.chartBox->mouseDown(Qt::LeftButton, Qt::NoModifier, QPoint(10, BarRowPitch * 1 + BarChartTop + 5));
    Q_EMIT parts.chartBox->doubleClicked();
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(m_form->selectedNodePath(), m_fixture->path("data/newdir/"));
    QCOMPARE(shownRows(parts.comparisonList), QStringList{"n.bin new " + change(0, 5000)});

    // A removed folder opens nothing.
    m_form->selectParentNode();
    QVERIFY(ScanDone(*m_form));
    openRow("oldonly");
    QCOMPARE(m_form->selectedNodePath(), m_fixture->path("data/"));

    // A folder outside the compared one ends the comparison.
    m_form->selectParentNode();
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(m_form->selectedNodePath(), m_fixture->root());
    QVERIFY(!m_form->isComparing());
    QVERIFY(!parts.comparisonList->isVisible());
    QVERIFY(parts.reportList->isVisible());
}

void MainWindowCompareTest::savesTheCommandsCsv()
{
    compare(m_export);
    // Another order in the list than the command's: the file has the command's.
    PartsOf(*m_form).comparisonList->header()->sectionClicked(ComparedNameColumn);
    const QByteArray saved = m_out->path("compare.csv");
    // The driver answers the save dialog by typing this file name.
    ModalDriver driver({ModalDriver::typeFileName(QFile::decodeName(saved))});
    PartsOf(*m_form).saveButton->click();
    QVERIFY(driver.done());
    QCOMPARE(driver.unexpected(), 0);
    QFile file(QFile::decodeName(saved));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    // The header has quoted fields and ends in CR LF.
    QVERIFY(csv.startsWith("\"Name\",\"Status\",\"Old Allocated Size\",\"New Allocated Size\",\"Change\"\r\n"));

    // Runs the report program with --compare, the old export and the live folder. Its standard
    // output must equal the saved file byte for byte.
    const ProcessRun run = RunProgram(QStringLiteral(TROVALIX_REPORT_PATH),
                                      {QStringLiteral("--compare"), QFile::decodeName(m_export),
                                       QFile::decodeName(m_fixture->path("data/"))});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(csv, run.out);
    // 8 line ends: the header plus the seven rows.
    QCOMPARE(csv.count("\r\n"), 8);
}

void MainWindowCompareTest::badFileChangesNothing()
{
    const WindowParts parts = PartsOf(*m_form);
    const QString status = parts.statusLine->simpleText();
    // A JSON array cut off in the middle, so reading it has to fail.
    m_out->write("bad.json", "[1,2,{},[{\"name\":");
    // Tried twice: once from the plain report and once during a comparison. Neither state may
    // change.
    for (const bool comparing : {false, true}) {
        if (comparing)
            compare(m_export);
        const QStringList rows = shownRows(parts.comparisonList);
        const QString shown = parts.statusLine->simpleText();
        ModalDriver::Box seen;
        // Answers the error box with Ok and records its title and text in seen.
        ModalDriver driver({ModalDriver::answerBox(QMessageBox::Ok, &seen)});
        m_form->compareWithFile(m_out->path("bad.json"));
        QVERIFY(ScanDone(*m_form));
        // The box can come after the work ends, so the test waits for the driver itself.
        QVERIFY(QTest::qWaitFor([&] { return driver.done(); }));
        QCOMPARE(driver.unexpected(), 0);
        QCOMPARE(seen.title, QString("Compare With"));
        QVERIFY2(seen.text.startsWith("Cannot read the scan " + QFile::decodeName(m_out->path("bad.json"))),
                 qPrintable(seen.text));
        QCOMPARE(m_form->isComparing(), comparing);
        QCOMPARE(parts.comparisonList->isVisible(), comparing);
        QCOMPARE(shownRows(parts.comparisonList), rows);
        // When not comparing, the status line must equal the one from before the loop; when
        // comparing, the one shown just before the bad file.
        QCOMPARE(parts.statusLine->simpleText(), comparing ? shown : status);
        QCOMPARE(m_form->selectedNodePath(), m_fixture->path("data/"));
    }
}

void MainWindowCompareTest::asksWhichFolderToLineUp()
{
    // An export of another folder: its "photos" lined up with "data".
    m_out->write("small.json", smallExportText);
    // The export's top folder is not the selected one. So, instead of comparing, the window opens
    // a dialog to choose which of the export's folders lines up with "data".
    m_form->compareWithFile(m_out->path("small.json"));
    QVERIFY(ScanDone(*m_form));
    auto* dialog = m_form->findChild<CompareDialog*>(QStringLiteral("compareDialog"));
    QVERIFY(dialog);
    QVERIFY(!m_form->isComparing());
    auto* choice = dialog->findChild<QComboBox*>(QStringLiteral("folderChoice"));
    QVERIFY(choice);
    // The export's top folder is offered first, and its subfolders come after it.
    QCOMPARE(choice->itemText(0), QString("/srv/data/"));
    QVERIFY(choice->findText("/srv/data/photos/2001/") > 0);
    choice->setCurrentIndex(choice->findText("/srv/data/photos/"));
    dialog->accept();
    QVERIFY(ScanDone(*m_form));
    QVERIFY(m_form->isComparing());
    const QStringList rows = shownRows(PartsOf(*m_form).comparisonList);
    // "2001" and "a.jpg" are gone from here; what "data" holds is all new.
    QCOMPARE(rows.size(), 7);
    // a.jpg's old size is given in bytes as the export counts it, with no rounding by the fixture
    // drive.
    QVERIFY(rows.contains("a.jpg removed " + ComparedChangeText(ByteChange::between(300032, 0), m_form->displayUnit(),
                                                                 m_form->localeFormat())));
    QCOMPARE(rows.filter(" new ").size(), 5);
    // The export counts in clusters of 512 bytes, the fixture's drive in its own: said below the summary.
    if (m_cluster != 512) {
        const QStringList lines = PartsOf(*m_form).comparisonSummary->text().split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1], "The two scans count in clusters of different sizes: 512 bytes in "
                               + QFile::decodeName(m_out->path("small.json")) + ", " + QString::number(m_cluster)
                               + " bytes in " + QFile::decodeName(m_fixture->path("data/"))
                               + "; each side's sizes follow its own.");
    }
}

void MainWindowCompareTest::escCancelsReadingAFileThatNeverEnds()
{
    const WindowParts parts = PartsOf(*m_form);
    const QString status = parts.statusLine->simpleText();
    // A pipe no one writes to: opening it for reading waits for a writer.
    const QByteArray fifo = m_out->path("pipe.json");
    // Opening a FIFO for reading blocks until a writer opens it, so the read cannot finish on its
    // own.
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    m_form->compareWithFile(fifo);
    // Right after the call, the window is busy: it shows a "Reading" status and the wait cursor.
    QVERIFY(m_form->isBusy());
    QVERIFY(parts.statusLine->simpleText().startsWith("Reading "));
    QVERIFY(QApplication::overrideCursor());

    // Escape cancels the read. Busy ends, the cursor is restored and the earlier status comes
    // back.
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QVERIFY(!m_form->isBusy());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(parts.statusLine->simpleText(), status);
    QVERIFY(!m_form->isComparing());

    // The job left behind ends once a writer comes and goes; nothing of it shows.
    int writer = -1;
    // A non-blocking write-only open of a FIFO fails while no reader has it open. So the loop
    // waits, up to 10 seconds, for the abandoned job's read-side open, which then returns. The
    // close gives that job end of file.
    QVERIFY(QTest::qWaitFor([&] { return (writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK)) >= 0; }, 10000));
    ::close(writer);
    // A short wait gives the abandoned job time to finish and post anything it would. Nothing of
    // it may show.
    QTest::qWait(200);
    QVERIFY(!m_form->isComparing());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(parts.statusLine->simpleText(), status);
}

void MainWindowCompareTest::keyAsksForTheFile()
{
    const WindowParts parts = PartsOf(*m_form);
    QString title;
    // The handler records the dialog's title and rejects it through the event loop, not from
    // inside the handler.
    ModalDriver driver({[&title](QWidget* w) {
        title = w->windowTitle();
        QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    }});
    // Ctrl+Shift+O is the shortcut that opens the file dialog.
    QTest::keyClick(m_form.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(driver.done());
    QCOMPARE(title, QString("Compare With"));
    QVERIFY(!m_form->isComparing());
    QVERIFY(!m_form->isBusy());
    QVERIFY(!parts.compareButton->toolTip().isEmpty());

    // With no folder selected there is nothing to compare: it says so, and asks for no file.
    parts.folderTree->setCurrentItem(parts.folderTree->topLevelItem(0));
    QVERIFY(ScanDone(*m_form));
    ModalDriver::Box seen;
    ModalDriver refusal({ModalDriver::answerBox(QMessageBox::Ok, &seen)});
    parts.compareButton->click();
    QVERIFY(QTest::qWaitFor([&] { return refusal.done(); }));
    QCOMPARE(seen.text, QString("Select a drive or a folder to compare it with a saved scan."));
    QCOMPARE(refusal.unexpected(), 0);
}

void MainWindowCompareTest::comparesAnOpenedScan()
{
    // The new side is an opened export: the small tree with readme grown,
    // "2001" gone from photos and "empty" unreadable.
    QByteArray changed = smallExportText;
    // readme's allocated size goes from 1,000 to 9,000.
    changed.replace("\"asize\":1000", "\"asize\":9000");
    // The 2001 folder's block is removed where it follows another entry. Where it opens a list, it
    // is swapped for a small c.jpg.
    changed.replace(",\n[{\"name\":\"2001\",\"mode\":16877,\"mtime\":983710923},{\"name\":\"b.jpg\",\"asize\":200000,"
                    "\"mode\":33188,\"mtime\":983710923}]",
                    "");
    changed.replace("[{\"name\":\"2001\",\"mode\":16877,\"mtime\":983710923},{\"name\":\"b.jpg\",\"asize\":200000,"
                    "\"mode\":33188,\"mtime\":983710923}]",
                    "{\"name\":\"c.jpg\",\"asize\":100}");
    // "empty" gets a read error, which the comparison reports as uncertain.
    changed.replace("[{\"name\":\"empty\",\"mode\":16877,\"mtime\":983710923}]",
                    "[{\"name\":\"empty\",\"mode\":16877,\"mtime\":983710923,\"read_error\":true}]");
    // QByteArray::replace does nothing silently when there is no match, so this guards that each
    // change took effect.
    QVERIFY(changed.contains("c.jpg") && changed.contains("read_error") && changed.contains("9000"));
    m_out->write("old.json", smallExportText);
    m_out->write("new.json", changed);
    // Opening the changed export makes it the tree on show, selected at its top, /srv/data/.
    m_form->importScan(m_out->path("new.json"));
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(m_form->selectedNodePath(), QByteArray("/srv/data/"));

    // The old export has the same top folder, so the comparison starts without the folder dialog.
    compare(m_out->path("old.json"));
    const WindowParts parts = PartsOf(*m_form);
    // Takes sizes already in allocated bytes and formats them as given, with no rounding by the
    // fixture drive.
    const auto ownChange = [this](uint64_t before, uint64_t after) {
        return ComparedChangeText(ByteChange::between(before, after), m_form->displayUnit(), m_form->localeFormat());
    };
    // Cluster size 512: readme 1,024 -> 9,216 bytes; photos lost b.jpg (200,192) and got c.jpg (512).
    QCOMPARE(shownRows(parts.comparisonList),
             (QStringList{"readme grown " + ownChange(1024, 9216), "empty uncertain " + ownChange(0, 0),
                          "photos shrunk " + ownChange(500224, 300544)}));
    openRow("photos");
    QCOMPARE(m_form->selectedNodePath(), QByteArray("/srv/data/photos/"));
    QCOMPARE(shownRows(parts.comparisonList),
             (QStringList{"c.jpg new " + ownChange(0, 512), "a.jpg same " + ownChange(0, 0),
                          "2001 removed " + ownChange(200192, 0)}));

    // A live folder is outside the opened scan: the comparison ends.
    m_form->selectFolderPath(m_fixture->path("data/"));
    QVERIFY(ScanDone(*m_form));
    QVERIFY(!m_form->isComparing());
}

QTEST_MAIN(MainWindowCompareTest)
#include "tst_mainwindowcompare.moc"
