/*
 * Drives the main window through its settings store. Each test writes lines into a temporary
 * settings file, builds a MainWindow over a fixture folder shown as its only fixed drive, and
 * checks the controls, geometry, sort, page and column widths it starts with. Closing the window
 * through closeWindow is what writes the settings back, so tests read the file with storedValues
 * only after that. init and cleanup give each test a fresh file, fixture and window, and cleanup
 * destroys the window before the fixture and settings it uses.
 */
#include "support/WindowParts.h"
#include "app/window/MainWindow.h"
#include "app/pages/OptionsSheet.h"
#include "app/pages/StatusLine.h"
#include "report/gui/ReportListView.h"
#include "support/Fixture.h"
#include "support/ScanWait.h"
#include "support/TemporarySettings.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include "support/TestRows.h"

#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <QScreen>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace {

// The values of the file's [Settings] group, read back as plain text.
QMap<QString, QString> storedValues(const TemporarySettings& temporary)
{
    // Reads the file by name in INI format, so the checks see what reached disk; keys outside the
    // Settings group are not returned.
    QSettings file(temporary.fileName(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Settings"));
    QMap<QString, QString> values;
    for (const QString& key : file.childKeys())
        values.insert(key, file.value(key).toString());
    return values;
}

// Widths of the report header's first eight sections, in column order, to compare with the keys
// Column0Width to Column7Width.
QList<int> columnWidths(const MainWindow& form)
{
    QList<int> widths;
    for (int i = 0; i < 8; ++i)
        widths << PartsOf(form).reportList->header()->sectionSize(i);
    return widths;
}

} // namespace

class MainWindowSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstStartAndFirstExit();
    void maximisedIgnoresTheStoredBounds();
    void storedMegabytesGiveTheFirstReportInMB();
    void chartButtons_data();
    void chartButtons();
    void columnWidthThatIsNotANumber();
    void damagedSettingsStartCleanly();
    void roundTrip();
    void excludesLeaveOutAndAreKept();
    void unwritableStoreDoesNotBlockClosing();
    void hugeOrMinimalBoundsFitTheScreen_data();
    void hugeOrMinimalBoundsFitTheScreen();
    void fifoInPlaceOfTheSettings();

private:
    // Replaces any earlier window with a new one over the fixture; the reference points into
    // m_form and lasts until the next openWindow or cleanup.
    MainWindow& openWindow();
    // Closes the window as the user does, which saves the settings.
    void closeWindow();

    // The settings file the window is built against and writes on close; setValues fills it before
    // openWindow.
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<Fixture> m_fixture;
    // Declared last, so it is also destroyed first, before the fixture and settings it depends on.
    std::unique_ptr<MainWindow> m_form;
};

void MainWindowSettingsTest::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_fixture = std::make_unique<Fixture>();
    // 3 MiB and 3000 bytes: big.bin shows as 3MB with megabytes on, and the two files give the
    // drive's report its two rows.
    m_fixture->file("big.bin", 3 * 1048576);
    m_fixture->file("small.txt", 3000);
}

void MainWindowSettingsTest::cleanup()
{
    m_form.reset();
    m_fixture.reset();
    m_settings.reset();
}

MainWindow& MainWindowSettingsTest::openWindow()
{
    // Tests that reopen the window call this twice; the first window is destroyed here before the
    // second one is built over the same settings.
    m_form.reset();
    MainWindowSources sources;
    const QByteArray root = m_fixture->root();
    // The only drive is the fixture root; chopped(1) drops the root's last byte for the drive
    // node's text.
    sources.drives = [root] {
        return QVector<DriveEntry>{{root, DriveNodeText(root.chopped(1), FixedDrive, QStringLiteral("Fixture"), {}), FixedDrive}};
    };
    // Constant memory and system figures, so nothing shown depends on the machine the test runs
    // on.
    sources.memory = [] { return MemoryFigures{}; };
    sources.system = [] { return SystemFigures{"Linux", "6.1", "GenuineIntel", "Test CPU"}; };
    m_form = std::make_unique<MainWindow>(sources);
    return *m_form;
}

void MainWindowSettingsTest::closeWindow()
{
    // close() is true only when the close was accepted. A failing QVERIFY returns from closeWindow
    // alone; the calling test goes on but is already marked failed.
    QVERIFY(m_form->close());
    QVERIFY(!m_form->isVisible());
}

void MainWindowSettingsTest::firstStartAndFirstExit()
{
    MainWindow& form = openWindow();
    QCOMPARE(form.windowState(), Qt::WindowNoState);
    // 600x445 at 20,20 are the bounds used with nothing stored; the later tests expect the same
    // numbers whenever stored bounds are rejected.
    QCOMPARE(form.size(), QSize(600, 445));
    QCOMPARE(form.pos(), QPoint(20, 20));
    for (QCheckBox* box : {PartsOf(form).freeSpaceCheckBox, PartsOf(form).filesRowCheckBox, PartsOf(form).versionCheckBox,
                           PartsOf(form).megabyteCheckBox})
        QVERIFY(!box->isChecked());
    QVERIFY(PartsOf(form).barButton->isChecked());
    QVERIFY(!PartsOf(form).pieButton->isChecked());
    // Column 2 descending is the default sort, the one the status line names Allocated Size.
    QCOMPARE(form.sortState(), (SortState{2, false}));
    QCOMPARE(PartsOf(form).sortStatus->text(), QStringLiteral(" Items sorted by Allocated Size (descending)"));
    // The stored key holds the page number, 4; tabOfPage maps it to the tab index that the
    // QTabWidget reports.
    QCOMPARE(PartsOf(form).pages->currentIndex(), MainWindow::tabOfPage(4));
    QCOMPARE(columnWidths(form), QList<int>(8, 100));
    QVERIFY(!m_settings->exists()); // nothing is written before the window closes

    closeWindow();
    // All 22 keys the first exit writes, booleans as 0 or 1; with no exclude options set, neither
    // ExcludePatterns nor ExcludeCaches is written.
    const QMap<QString, QString> expected{
        {"WindowHeight", "445"}, {"WindowWidth", "600"}, {"WindowLeft", "20"}, {"WindowTop", "20"},
        {"WindowState", "0"}, {"ShowFreeFolder", "0"}, {"ShowFilesFolder", "0"}, {"ShowVersion", "0"},
        {"ShowMegabytes", "0"}, {"ShowBarChart", "1"}, {"ShowPieChart", "0"}, {"SortColumn", "2"},
        {"SortAscending", "0"}, {"TabPage", "4"}, {"Column0Width", "100"}, {"Column1Width", "100"},
        {"Column2Width", "100"}, {"Column3Width", "100"}, {"Column4Width", "100"}, {"Column5Width", "100"},
        {"Column6Width", "100"}, {"Column7Width", "100"}};
    QCOMPARE(storedValues(*m_settings), expected);
}

void MainWindowSettingsTest::maximisedIgnoresTheStoredBounds()
{
    // WindowState=2 is Qt's maximised state; the bounds stored beside it do not become the normal
    // placement.
    m_settings->setValues("WindowState=2\nWindowHeight=300\nWindowWidth=400\nWindowLeft=60\nWindowTop=70\n");
    MainWindow& form = openWindow();
    QVERIFY(form.isMaximized());
    // The normal placement is the one the window started with.
    form.showNormal();
    QCOMPARE(form.size(), QSize(600, 445));
    QCOMPARE(form.pos(), QPoint(20, 20));
}

void MainWindowSettingsTest::storedMegabytesGiveTheFirstReportInMB()
{
    // The unit is taken from the settings before any scan, so the very first report already uses
    // MB.
    m_settings->setValues("ShowMegabytes=1\n");
    MainWindow& form = openWindow();
    QVERIFY(PartsOf(form).megabyteCheckBox->isChecked());
    QCOMPARE(form.displayUnit(), DisplayUnit::megabytes());
    // Choosing the drive node, the first child of the first top-level item, starts a scan;
    // ScanDone waits for it to finish.
    PartsOf(form).folderTree->setCurrentItem(PartsOf(form).folderTree->topLevelItem(0)->child(0));
    QVERIFY(ScanDone(form));
    QCOMPARE(form.reportRows().size(), 2);
    QCOMPARE(form.reportRows()[0].name(), QStringLiteral("big.bin"));
    // 3 * 1048576 bytes shows as 3MB.
    QCOMPARE(PartsOf(form).reportList->model()->index(0, ActualSizeColumn).data().toString(), QStringLiteral("3MB"));
}

// pie is the expected state of the pie button, and the bar button must always be its opposite. The
// rows show that ShowPieChart alone decides: with both set to 1 the pie wins, and with neither
// stored the bar is chosen.
void MainWindowSettingsTest::chartButtons_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("pie");

    QTest::newRow("neither stored") << QByteArray() << false;
    QTest::newRow("both 0") << QByteArray("ShowBarChart=0\nShowPieChart=0\n") << false;
    QTest::newRow("both 1") << QByteArray("ShowBarChart=1\nShowPieChart=1\n") << true;
    QTest::newRow("pie only") << QByteArray("ShowBarChart=0\nShowPieChart=1\n") << true;
    QTest::newRow("bar only") << QByteArray("ShowBarChart=1\nShowPieChart=0\n") << false;
}

void MainWindowSettingsTest::chartButtons()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, pie);
    m_settings->setValues(lines);
    MainWindow& form = openWindow();
    QCOMPARE(PartsOf(form).pieButton->isChecked(), pie);
    QCOMPARE(PartsOf(form).barButton->isChecked(), !pie);
}

void MainWindowSettingsTest::columnWidthThatIsNotANumber()
{
    // Each width key is read on its own: "wide" falls back to 100, 0 is kept as given, and
    // unlisted columns keep 100, giving 180,100,0,100,100,100,100,64.
    m_settings->setValues("Column0Width=180\nColumn1Width=wide\nColumn2Width=0\nColumn7Width=64\n");
    MainWindow& form = openWindow();
    QCOMPARE(columnWidths(form), (QList<int>{180, 100, 0, 100, 100, 100, 100, 64}));
}

void MainWindowSettingsTest::damagedSettingsStartCleanly()
{
    // Every value is out of range or malformed: state 7, a position far off every screen, sort
    // column 8 beyond columns 0 to 7, a non-boolean flag, page 5, a negative width, an empty flag
    // and a comma-joined one. Each falls back to its default below.
    m_settings->setValues("WindowState=7\nWindowLeft=-9000\nWindowTop=-9000\nSortColumn=8\nSortAscending=x\n"
                          "TabPage=5\nColumn3Width=-40\nShowVersion=\nShowFreeFolder=1,1\n");
    MainWindow& form = openWindow();
    QCOMPARE(form.windowState(), Qt::WindowNoState);
    // Off every screen: the default bounds.
    QCOMPARE(form.pos(), QPoint(20, 20));
    QCOMPARE(form.size(), QSize(600, 445));
    QCOMPARE(form.sortState(), (SortState{2, false}));
    QCOMPARE(PartsOf(form).sortStatus->text(), QStringLiteral(" Items sorted by Allocated Size (descending)"));
    QCOMPARE(PartsOf(form).pages->currentIndex(), MainWindow::tabOfPage(4));
    // pageIndex reports the page number, while currentIndex above is the tab index that number
    // maps to.
    QCOMPARE(form.pageIndex(), 4);
    QCOMPARE(columnWidths(form), QList<int>(8, 100));
    QVERIFY(!PartsOf(form).versionCheckBox->isChecked());
    QVERIFY(!PartsOf(form).freeSpaceCheckBox->isChecked());

    // The exit replaces the damage with what the window holds.
    closeWindow();
    const QMap<QString, QString> stored = storedValues(*m_settings);
    // The same full set of 22 keys a first exit writes, with every damaged value replaced.
    QCOMPARE(stored.size(), 22);
    QCOMPARE(stored.value("WindowState"), QStringLiteral("0"));
    QCOMPARE(stored.value("WindowLeft"), QStringLiteral("20"));
    QCOMPARE(stored.value("SortColumn"), QStringLiteral("2"));
    QCOMPARE(stored.value("TabPage"), QStringLiteral("4"));
    QCOMPARE(stored.value("Column3Width"), QStringLiteral("100"));
}

void MainWindowSettingsTest::roundTrip()
{
    // alpha holds a 5 MiB file and zeta is empty, so under the name sort the second window's
    // report is (Files), alpha, zeta.
    m_fixture->mkdir("alpha");
    m_fixture->file("alpha/large.bin", 5 * 1048576);
    m_fixture->mkdir("zeta");
    {
        MainWindow& form = openWindow();
        // Set in code, so the second window must come back at exactly 35,45 and 640x480.
        form.setGeometry(35, 45, 640, 480);
        PartsOf(form).filesRowCheckBox->click();
        PartsOf(form).megabyteCheckBox->click();
        // Clicking the pie button also unchecks the bar button, as the second window shows.
        QTest::mouseClick(PartsOf(form).pieButton, Qt::LeftButton);
        ClickColumnHeading(form, 0); // by name, ascending
        PartsOf(form).pages->setCurrentIndex(1);
        PartsOf(form).reportList->header()->resizeSection(0, 230);
        PartsOf(form).reportList->header()->resizeSection(6, 42);
        // Checked before closing, so a wrong sort after the restart can only come from the save or
        // the load.
        QCOMPARE(form.sortState(), (SortState{0, true}));
        closeWindow();
    }
    // The pie choice is on disk before the second window is built.
    QCOMPARE(storedValues(*m_settings).value("ShowPieChart"), QStringLiteral("1"));

    MainWindow& form = openWindow();
    QCOMPARE(form.geometry(), QRect(35, 45, 640, 480));
    QVERIFY(!PartsOf(form).freeSpaceCheckBox->isChecked());
    QVERIFY(PartsOf(form).filesRowCheckBox->isChecked());
    QVERIFY(!PartsOf(form).versionCheckBox->isChecked());
    QVERIFY(PartsOf(form).megabyteCheckBox->isChecked());
    QCOMPARE(form.displayUnit(), DisplayUnit::megabytes());
    QVERIFY(PartsOf(form).pieButton->isChecked());
    QVERIFY(!PartsOf(form).barButton->isChecked());
    QCOMPARE(form.sortState(), (SortState{0, true}));
    QCOMPARE(PartsOf(form).sortStatus->text(), QStringLiteral(" Items sorted by Name (ascending)"));
    QCOMPARE(PartsOf(form).pages->currentIndex(), 1);
    // Only columns 0 and 6 were resized; the others keep 100.
    QCOMPARE(columnWidths(form), (QList<int>{230, 100, 100, 100, 100, 100, 42, 100}));

    // The first scan follows the restored sort and options.
    PartsOf(form).folderTree->setCurrentItem(PartsOf(form).folderTree->topLevelItem(0)->child(0));
    QVERIFY(ScanDone(form));
    QStringList names;
    for (const ReportRow& row : form.reportRows())
        names << row.name();
    // The files row, turned on in the first window, appears as (Files) beside the two folders, in
    // ascending name order.
    QCOMPARE(names, (QStringList{"(Files)", "alpha", "zeta"}));
    // Row 1 is alpha; its 5 MiB file shows as 5MB because the megabyte unit was restored.
    QCOMPARE(PartsOf(form).reportList->model()->index(1, ActualSizeColumn).data().toString(), QStringLiteral("5MB"));
}

// The Options page's patterns and cache choice apply to the window's scans and
// come back at the next start under keys of their own.
void MainWindowSettingsTest::excludesLeaveOutAndAreKept()
{
    // Three entries are to be left out: big.bin by *.bin, node_modules by its folder pattern, and
    // cache by its tag file once caches are excluded.
    m_fixture->mkdir("node_modules");
    m_fixture->file("node_modules/dep.js", 70000);
    m_fixture->mkdir("cache");
    m_fixture->write("cache/CACHEDIR.TAG", "Signature: 8a477f597d28d172789f06886806bc55\n");
    m_fixture->file("cache/blob", 90000);
    const QString patterns = QStringLiteral("# big ones\n*.bin\nnode_modules/\n");
    {
        MainWindow& form = openWindow();
        PartsOf(form).optionsPage->excludeEdit->setPlainText(patterns);
        PartsOf(form).optionsPage->excludeCachesCheckBox->setChecked(true);
        PartsOf(form).folderTree->setCurrentItem(PartsOf(form).folderTree->topLevelItem(0)->child(0));
        QVERIFY(ScanDone(form));
        QStringList excluded;
        for (int row = 0; row < PartsOf(form).reportList->model()->rowCount(); ++row) {
            const QModelIndex actual = PartsOf(form).reportList->model()->index(row, ActualSizeColumn);
            if (actual.data().toString() == QStringLiteral("Excluded")) {
                excluded << PartsOf(form).reportList->model()->index(row, NameColumn).data().toString();
                // Excluded rows show "Excluded" as their actual size and leave the allocated size
                // empty.
                QCOMPARE(PartsOf(form).reportList->model()->index(row, AllocatedSizeColumn).data().toString(), QString());
            }
        }
        excluded.sort();
        QCOMPARE(excluded, (QStringList{"big.bin", "cache", "node_modules"}));
        // Only small.txt is counted: 3000 bytes show as 3KB, and with an allocated 4KB the
        // efficiency is 3000 / 4096, which is 73%. The three excluded entries are reported apart.
        QVERIFY2(PartsOf(form).statusLine->simpleText().endsWith(QStringLiteral("; actual size 3KB; allocated size 4KB; "
                                                                      "efficiency 73%; 3 excluded")),
                 qPrintable(PartsOf(form).statusLine->simpleText()));
        closeWindow();
    }
    const QMap<QString, QString> stored = storedValues(*m_settings);
    // The patterns come back byte for byte, newlines included.
    QCOMPARE(stored.value("ExcludePatterns"), patterns);
    QCOMPARE(stored.value("ExcludeCaches"), QStringLiteral("1"));

    MainWindow& form = openWindow();
    QCOMPARE(PartsOf(form).optionsPage->excludeEdit->toPlainText(), patterns);
    QVERIFY(PartsOf(form).optionsPage->excludeCachesCheckBox->isChecked());
    // Cleared, the keys go: the file is as it was before any pattern.
    PartsOf(form).optionsPage->excludeEdit->clear();
    PartsOf(form).optionsPage->excludeCachesCheckBox->setChecked(false);
    closeWindow();
    QVERIFY(!storedValues(*m_settings).contains("ExcludePatterns"));
    QVERIFY(!storedValues(*m_settings).contains("ExcludeCaches"));
}

void MainWindowSettingsTest::unwritableStoreDoesNotBlockClosing()
{
    // A stored page 2 proves the window read the file before it was made unwritable.
    m_settings->setValues("TabPage=2\n");
    MainWindow& form = openWindow();
    QCOMPARE(PartsOf(form).pages->currentIndex(), MainWindow::tabOfPage(2));
    m_settings->makeUnwritable();
    // The warning must name the file the save was meant for; if it never appears, QTest fails the
    // test. Closing must still succeed, which closeWindow checks.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Trovalix: the settings could not be saved to .*/not-a-folder/"
                                                           "config/Quenmark/Trovalix.ini$")));
    closeWindow();
}

void MainWindowSettingsTest::hugeOrMinimalBoundsFitTheScreen_data()
{
    QTest::addColumn<QByteArray>("lines");
    // Extreme int values: the largest size at the origin, the smallest int for everything, and the
    // smallest position with the largest size. In each case the window must end up inside the
    // screen's available area.
    QTest::newRow("huge") << QByteArray("WindowLeft=0\nWindowTop=0\nWindowWidth=2147483647\nWindowHeight=2147483647\n");
    QTest::newRow("minimal") << QByteArray("WindowLeft=-2147483648\nWindowTop=-2147483648\n"
                                           "WindowWidth=-2147483648\nWindowHeight=-2147483648\n");
    QTest::newRow("minimal position, huge size")
        << QByteArray("WindowLeft=-2147483648\nWindowTop=-2147483648\nWindowWidth=2147483647\nWindowHeight=2147483647\n");
}

void MainWindowSettingsTest::hugeOrMinimalBoundsFitTheScreen()
{
    QFETCH(QByteArray, lines);
    m_settings->setValues(lines);
    MainWindow& form = openWindow();
    QVERIFY(form.isVisible());
    // availableGeometry leaves out the parts of the screen the platform reserves.
    const QRect area = form.screen()->availableGeometry();
    // The frame's position and the window's size: what the settings hold.
    QVERIFY2(area.contains(QRect(form.pos(), form.size())), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5,%6 %7x%8")
                                                             .arg(form.x()).arg(form.y()).arg(form.width()).arg(form.height())
                                                             .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
    // Taken from the shown window, to compare with the bounds the close writes.
    const QRect shown(form.x(), form.y(), form.width(), form.height());
    // What is saved is what was shown, so the next start is the same.
    closeWindow();
    const QMap<QString, QString> stored = storedValues(*m_settings);
    // The four stored numbers rebuild exactly the shown rectangle, so a second start would place
    // the window the same way.
    QCOMPARE(QRect(stored.value("WindowLeft").toInt(), stored.value("WindowTop").toInt(),
                   stored.value("WindowWidth").toInt(), stored.value("WindowHeight").toInt()),
             shown);
}

void MainWindowSettingsTest::fifoInPlaceOfTheSettings()
{
    // Writing the values creates the file, which is then replaced by a FIFO at the same path.
    m_settings->setValues("TabPage=2\n");
    const QByteArray name = QFile::encodeName(m_settings->fileName());
    QCOMPARE(::unlink(name.constData()), 0);
    // Opening a FIFO for reading blocks until a writer appears, which is why the alarm follows.
    QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    ::alarm(60); // a start that waits for the FIFO ends the test instead of hanging it
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Trovalix: the settings file .* is not a regular file")));
    MainWindow& form = openWindow();
    QVERIFY(form.isVisible());
    QCOMPARE(PartsOf(form).pages->currentIndex(), MainWindow::tabOfPage(4)); // the defaults
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Trovalix: the settings could not be saved")));
    closeWindow();
    ::alarm(0);
    // lstat neither follows nor opens the path, so this check cannot block. The FIFO still
    // standing shows the failed save did not replace it.
    struct stat st {};
    QCOMPARE(::lstat(name.constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
}

// QTEST_MAIN builds the QApplication the widgets need and runs each private slot as a test, with
// init and cleanup around each one.
QTEST_MAIN(MainWindowSettingsTest)
#include "tst_mainwindowsettings.moc"
