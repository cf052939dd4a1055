/*
 * Tests SettingsStore, which keeps the window's settings in an INI file and reads them back into a
 * WindowSettings. Each test first creates a TemporarySettings, which points the store at a
 * temporary file and lets the test put raw INI text in it or read the text back. The test then
 * builds a SettingsStore and either reads through readPlacement, readChoices and readColumnWidths,
 * or saves through Write. Results are compared with a default WindowSettings or with
 * changedSettings. Each store that writes lives in its own block, so it is gone before the file is
 * checked.
 */
#include "app/settings/SettingsStore.h"
#include "support/Fixture.h"
#include "support/TemporarySettings.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two monitors side by side, the primary one on the right: windows may stand
// at negative positions.
const QList<QRect> oneScreen{QRect(-1920, 0, 3840, 1080)};

// What the window holds when nothing is stored, read through every step.
WindowSettings readAll(const QList<QRect>& screens = oneScreen)
{
    // Starts from the struct's defaults, so any key that is missing or rejected leaves the default
    // in place; readPlacement alone takes the screens, which decide whether the stored bounds are
    // kept.
    WindowSettings settings;
    SettingsStore store;
    store.readPlacement(settings, screens);
    store.readChoices(settings);
    store.readColumnWidths(settings);
    return settings;
}

// Differs from the defaults in most fields and uses edge values the store must accept: a negative
// left that still lies on oneScreen, a sort column of 7 (the highest one kept), tab page 0, and
// column widths of 0 and 1.
WindowSettings changedSettings()
{
    WindowSettings s;
    s.windowHeight = 512;
    s.windowWidth = 777;
    s.windowLeft = -8;
    s.windowTop = 133;
    s.windowState = 1;
    s.showFreeFolder = true;
    s.showVersion = true;
    s.showBarChart = false;
    s.showPieChart = true;
    s.sortColumn = 7;
    s.sortAscending = true;
    s.tabPage = 0;
    // Eight widths, one for each of Column0Width to Column7Width.
    s.columnWidths = {250, 0, 64, 100, 1, 99, 300, 42};
    return s;
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies its rows; QTEST_MAIN runs the
// slots in the order they are declared.
class SettingsStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storeIsTheUsersIniFile();
    void readIntegerDefaultRule_data();
    void readIntegerDefaultRule();
    void readBool_data();
    void readBool();
    void nothingStoredGivesTheDefaults();
    void writesAll22ValuesAsText();
    void roundTrip();
    void excludesRoundTrip();
    void keepScansIsStoredOnlyWhenSet();
    void damagedValuesGiveTheDefaults_data();
    void damagedValuesGiveTheDefaults();
    void maximisedLeavesTheBoundsUnread();
    void boundsOffEveryScreen_data();
    void boundsOffEveryScreen();
    void damagedFileIsReplacedAtExit();
    void unwritableStoreReportsFailure();
    void notARegularFile_data();
    void notARegularFile();
    void readOnlyFolderReportsFailure();
};

void SettingsStoreTest::storeIsTheUsersIniFile()
{
    {
        TemporarySettings temporary;
        SettingsStore store;
        // Equal names show the store opens the file that TemporarySettings prepared, not one it
        // finds for itself.
        QCOMPARE(store.fileName(), temporary.fileName());
    }
    // Without a temporary folder the test program's own configuration folder
    // is used, never the real user's.
    QVERIFY(qEnvironmentVariable("XDG_CONFIG_HOME").contains(QStringLiteral("trovalix-test-config-")));
}

void SettingsStoreTest::readIntegerDefaultRule_data()
{
    QTest::addColumn<QByteArray>("line"); // empty: the value is not stored
    QTest::addColumn<int>("expected");    // with default 7

    QTest::newRow("missing") << QByteArray() << 7;
    QTest::newRow("empty") << QByteArray("Value=") << 7;
    QTest::newRow("decimal") << QByteArray("Value=12") << 12;
    QTest::newRow("negative") << QByteArray("Value=-3") << -3;
    QTest::newRow("zero") << QByteArray("Value=0") << 0;
    QTest::newRow("quoted") << QByteArray("Value=\"45\"") << 45;
    QTest::newRow("word") << QByteArray("Value=abc") << 7;
    QTest::newRow("trailing letters") << QByteArray("Value=12px") << 7;
    QTest::newRow("fraction") << QByteArray("Value=1.5") << 7;
    // The number is above 2147483647, the largest 32-bit int, so it cannot be read as an integer
    // and the default is returned.
    QTest::newRow("too large for an integer") << QByteArray("Value=99999999999") << 7;
    QTest::newRow("a list") << QByteArray("Value=1,2") << 7;
    // This is the QSettings text form of a stored QRect, a value that is not plain text.
    QTest::newRow("not text") << QByteArray("Value=@Rect(1 2 3 4)") << 7;
}

void SettingsStoreTest::readIntegerDefaultRule()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    TemporarySettings temporary;
    // The extra key means the file always exists with other content, so the "missing" row reads
    // from a real file that lacks only Value.
    temporary.setValues("Other=5\n" + line + "\n");
    SettingsStore store;
    // A default of 7 differs from every value that parses, so each row shows whether the stored
    // text or the default was returned.
    QCOMPARE(store.readInteger(QStringLiteral("Value"), 7), expected);
}

void SettingsStoreTest::readBool_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("0") << QByteArray("0") << true << false;
    // Any nonzero integer reads as true; only 0 reads as false.
    QTest::newRow("any other integer is true") << QByteArray("2") << false << true;
    QTest::newRow("negative is true") << QByteArray("-1") << false << true;
    QTest::newRow("empty keeps true") << QByteArray("") << true << true;
    QTest::newRow("empty keeps false") << QByteArray("") << false << false;
    QTest::newRow("a word is not an integer") << QByteArray("true") << false << false;
}

void SettingsStoreTest::readBool()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    TemporarySettings temporary;
    temporary.setValues("Flag=" + text + "\n");
    SettingsStore store;
    QCOMPARE(store.readBool(QStringLiteral("Flag"), defaultValue), expected);
}

void SettingsStoreTest::nothingStoredGivesTheDefaults()
{
    TemporarySettings temporary;
    const WindowSettings read = readAll();
    // Comparing with WindowSettings{} and then with literal numbers also fixes the defaults
    // themselves: 600 by 445 at (20, 20), sort column 2 and tab page 4.
    QCOMPARE(read, WindowSettings{});
    QCOMPARE(read.windowHeight, 445);
    QCOMPARE(read.windowWidth, 600);
    QCOMPARE(read.windowLeft, 20);
    QCOMPARE(read.windowTop, 20);
    QCOMPARE(read.sortColumn, 2);
    QCOMPARE(read.tabPage, 4);
    QVERIFY(read.showBarChart);
    QVERIFY(!read.showPieChart && !read.showMegabytes && !read.sortAscending);
    for (int width : read.columnWidths)
        QCOMPARE(width, 100);
    QVERIFY(!temporary.exists()); // reading creates nothing
}

void SettingsStoreTest::writesAll22ValuesAsText()
{
    TemporarySettings temporary;
    {
        SettingsStore store;
        QVERIFY(store.Write(changedSettings()));
    }
    // An exact comparison. The keys follow in alphabetical order under [Settings], booleans are
    // written as 0 or 1, and the 22 lines are the 8 widths, 9 display choices and 5 placement
    // values. Fields that changedSettings leaves at their defaults, the exclude and keep-scans
    // options among them, add no line.
    const QByteArray expected = "[Settings]\n"
                                "Column0Width=250\nColumn1Width=0\nColumn2Width=64\nColumn3Width=100\n"
                                "Column4Width=1\nColumn5Width=99\nColumn6Width=300\nColumn7Width=42\n"
                                "ShowBarChart=0\nShowFilesFolder=0\nShowFreeFolder=1\nShowMegabytes=0\n"
                                "ShowPieChart=1\nShowVersion=1\nSortAscending=1\nSortColumn=7\nTabPage=0\n"
                                "WindowHeight=512\nWindowLeft=-8\nWindowState=1\nWindowTop=133\nWindowWidth=777\n";
    QCOMPARE(temporary.text(), expected);
}

void SettingsStoreTest::roundTrip()
{
    TemporarySettings temporary;
    const WindowSettings written = changedSettings();
    {
        SettingsStore store;
        QVERIFY(store.Write(written));
    }
    QCOMPARE(readAll(), written);

    // Written again over the old file, the new values replace the old ones.
    WindowSettings second;
    // Every other field of second is a default, so the read can only equal second if Write
    // replaced each older value, such as sort column 7, and did not keep it.
    second.showMegabytes = true;
    {
        SettingsStore store;
        QVERIFY(store.Write(second));
    }
    QCOMPARE(readAll(), second);
}

// Patterns hold what INI files give a meaning to (commas, quotes, "#", line
// breaks, backslashes): they come back as written.
void SettingsStoreTest::excludesRoundTrip()
{
    TemporarySettings temporary;
    WindowSettings written = changedSettings();
    // A leading "#" or ";" marks a comment in INI, a comma can split a value into a list, and the
    // backslash and line breaks must survive escaping.
    written.excludePatterns = QStringLiteral("# a comment\n*.o\nname, with comma\n\"quoted\"\n\\#x\n;semi\n");
    written.excludeCaches = true;
    {
        SettingsStore store;
        QVERIFY(store.Write(written));
    }
    QCOMPARE(readAll(), written);
    QVERIFY(temporary.text().contains("ExcludeCaches=1\n"));
}

// Off is the default and writes nothing: the file of a user who never set it
// is the file it was before the option.
void SettingsStoreTest::keepScansIsStoredOnlyWhenSet()
{
    TemporarySettings temporary;
    QVERIFY(!readAll().keepScans);
    const WindowSettings off = changedSettings();
    {
        SettingsStore store;
        QVERIFY(store.Write(off));
    }
    const QByteArray untouched = temporary.text();
    QVERIFY(!untouched.contains("KeepScans"));
    QCOMPARE(readAll(), off);

    WindowSettings on = off;
    on.keepScans = true;
    {
        SettingsStore store;
        QVERIFY(store.Write(on));
    }
    QVERIFY(temporary.text().contains("KeepScans=1\n"));
    QCOMPARE(readAll(), on);
    {
        SettingsStore store;
        QVERIFY(store.Write(off));
    }
    // After writing on and then off, the file is byte for byte the one written before: turning the
    // option off removes the KeepScans line.
    QCOMPARE(temporary.text(), untouched);
}

void SettingsStoreTest::damagedValuesGiveTheDefaults_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<WindowSettings>("expected");

    // Stored values that are fine, around the damaged one.
    const QByteArray good = "SortColumn=5\nTabPage=1\nWindowState=0\nColumn0Width=150\nColumn7Width=70\n";
    WindowSettings fine;
    fine.sortColumn = 5;
    fine.tabPage = 1;
    fine.columnWidths[0] = 150;
    fine.columnWidths[7] = 70;

    // Each expected result is fine with one field changed, so a row checks only the damaged key
    // while the good keys around it stay as read.
    auto with = [&](auto change) {
        WindowSettings s = fine;
        change(s);
        return s;
    };
    // The later SortColumn=8 replaces the earlier 5. Being outside 0 to 7, it gives the default 2
    // and not the 5 from the earlier line.
    QTest::newRow("sort column 8") << good + "SortColumn=8\n" << with([](auto& s) { s.sortColumn = 2; });
    QTest::newRow("sort column -1") << good + "SortColumn=-1\n" << with([](auto& s) { s.sortColumn = 2; });
    QTest::newRow("sort column 7") << good + "SortColumn=7\n" << with([](auto& s) { s.sortColumn = 7; });
    // Tab pages run from 0 to 4, and a rejected one gives the default 4.
    QTest::newRow("page 5") << good + "TabPage=5\n" << with([](auto& s) { s.tabPage = 4; });
    QTest::newRow("page -1") << good + "TabPage=-1\n" << with([](auto& s) { s.tabPage = 4; });
    QTest::newRow("page 0") << good + "TabPage=0\n" << with([](auto& s) { s.tabPage = 0; });
    // The expected value keeps the state of the default struct, so a state outside the accepted
    // values falls back to it.
    QTest::newRow("window state 3") << good + "WindowState=3\n" << with([](auto&) {});
    QTest::newRow("window state -1") << good + "WindowState=-1\n" << with([](auto&) {});
    // A negative width falls back to 100, while 0 is kept (see the last row), so a hidden column
    // stays hidden.
    QTest::newRow("negative column width") << good + "Column0Width=-5\n"
                                           << with([](auto& s) { s.columnWidths[0] = 100; });
    QTest::newRow("column width not a number") << good + "Column7Width=wide\n"
                                               << with([](auto& s) { s.columnWidths[7] = 100; });
    QTest::newRow("exclude caches not a number") << good + "ExcludeCaches=yes\n" << with([](auto&) {});
    QTest::newRow("keep scans not a number") << good + "KeepScans=yes\n" << with([](auto&) {});
    QTest::newRow("keep scans on") << good + "KeepScans=1\n" << with([](auto& s) { s.keepScans = true; });
    // Unquoted, the comma makes QSettings read a list of strings, which the store rejects in
    // favour of the default patterns.
    QTest::newRow("exclude patterns as a list") << good + "ExcludePatterns=a, b\n" << with([](auto&) {});
    QTest::newRow("column width 0 hides the column") << good + "Column3Width=0\n"
                                                     << with([](auto& s) { s.columnWidths[3] = 0; });
}

void SettingsStoreTest::damagedValuesGiveTheDefaults()
{
    QFETCH(QByteArray, lines);
    QFETCH(WindowSettings, expected);
    TemporarySettings temporary;
    // A later line for the same name wins, as with any INI file.
    temporary.setValues(lines);
    QCOMPARE(readAll(), expected);
}

void SettingsStoreTest::maximisedLeavesTheBoundsUnread()
{
    TemporarySettings temporary;
    temporary.setValues("WindowState=2\nWindowHeight=700\nWindowWidth=900\nWindowLeft=5\nWindowTop=6\n");
    WindowSettings settings;
    settings.windowHeight = 1; // what the window has; kept
    SettingsStore store;
    // State 2 stops the bounds from being read: the height keeps the 1 already in settings, and
    // width and left keep the defaults.
    store.readPlacement(settings, oneScreen);
    QCOMPARE(settings.windowState, 2);
    QCOMPARE(settings.windowHeight, 1);
    QCOMPARE(settings.windowWidth, 600);
    QCOMPARE(settings.windowLeft, 20);
}

void SettingsStoreTest::boundsOffEveryScreen_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QRect>("expected"); // left, top, width, height

    // Rows with bounds that overlap no screen, or have no area, or would overflow, all give these
    // defaults.
    const QRect defaults(20, 20, 600, 445);
    QTest::newRow("on the first screen") << QByteArray("WindowLeft=100\nWindowTop=50\nWindowWidth=640\nWindowHeight=480\n")
                                         << QRect(100, 50, 640, 480);
    QTest::newRow("on the second screen") << QByteArray("WindowLeft=2000\nWindowTop=100\n")
                                          << QRect(2000, 100, 600, 445);
    // The title bar must stay within reach: moved onto the screen.
    QTest::newRow("partly off a screen") << QByteArray("WindowLeft=-500\nWindowTop=-400\n")
                                         << QRect(0, 0, 600, 445);
    // The window starts on the first screen but runs past it, so it is moved back inside that
    // screen: 1920 - 600 = 1320 and 1080 - 445 = 635.
    QTest::newRow("past the bottom right") << QByteArray("WindowLeft=1700\nWindowTop=1000\n")
                                           << QRect(1320, 635, 600, 445);
    // A size too large for any screen is cut to the size of the screen the window is on.
    QTest::newRow("larger than the screen")
        << QByteArray("WindowLeft=20\nWindowTop=20\nWindowWidth=2147483647\nWindowHeight=2147483647\n")
        << QRect(0, 0, 1920, 1080);
    QTest::newRow("larger than the second screen")
        << QByteArray("WindowLeft=2000\nWindowTop=100\nWindowWidth=2147483647\nWindowHeight=2147483647\n")
        << QRect(1920, 0, 1280, 1024);
    // It spans 1500 to 2500, with 420 pixels on the first screen and 580 on the second, so it is
    // placed on the second screen at its left edge, 1920.
    QTest::newRow("mostly on the second screen") << QByteArray("WindowLeft=1500\nWindowTop=0\nWindowWidth=1000\n")
                                                 << QRect(1920, 0, 1000, 445);
    QTest::newRow("minimal integers") << QByteArray("WindowLeft=-2147483648\nWindowTop=-2147483648\n"
                                                    "WindowWidth=-2147483648\nWindowHeight=-2147483648\n")
                                      << defaults;
    QTest::newRow("minimal position, maximal size")
        << QByteArray("WindowLeft=-2147483648\nWindowTop=-2147483648\nWindowWidth=2147483647\nWindowHeight=2147483647\n")
        << defaults;
    QTest::newRow("maximal position and size")
        << QByteArray("WindowLeft=2147483647\nWindowTop=2147483647\nWindowWidth=2147483647\nWindowHeight=2147483647\n")
        << defaults;
    QTest::newRow("a monitor no longer there") << QByteArray("WindowLeft=5000\nWindowTop=100\n") << defaults;
    // With height 445 the bottom ends at 0, so no pixel touches a screen; the same holds for row
    // 340 with width 600.
    QTest::newRow("above every screen") << QByteArray("WindowLeft=100\nWindowTop=-445\n") << defaults;
    QTest::newRow("left of every screen") << QByteArray("WindowLeft=-600\nWindowTop=100\n") << defaults;
    // Top 1200 lies below both screens, which are 1080 and 1024 tall.
    QTest::newRow("in the gap between screens") << QByteArray("WindowLeft=100\nWindowTop=1200\nWindowWidth=300\n")
                                                << defaults;
    QTest::newRow("no width") << QByteArray("WindowWidth=0\n") << defaults;
    QTest::newRow("negative height") << QByteArray("WindowHeight=-20\n") << defaults;
}

void SettingsStoreTest::boundsOffEveryScreen()
{
    QFETCH(QByteArray, lines);
    QFETCH(QRect, expected);
    TemporarySettings temporary;
    temporary.setValues(lines);
    // Two screens side by side, the second one shorter.
    const WindowSettings read = readAll({QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)});
    QCOMPARE(QRect(read.windowLeft, read.windowTop, read.windowWidth, read.windowHeight), expected);
}

void SettingsStoreTest::damagedFileIsReplacedAtExit()
{
    TemporarySettings temporary;
    // It starts with control bytes and a line with no "=" ahead of any section, then has a valid
    // key, then more damage.
    temporary.setText("\x01\x02garbage without equals\n[Settings]\nTabPage=1\nmore garbage\n");
    QCOMPARE(readAll().tabPage, 1); // what can be read is read
    {
        SettingsStore store;
        QVERIFY(store.Write(changedSettings()));
    }
    // Write puts out the whole file again, so none of the damaged lines survive.
    QVERIFY(!temporary.text().contains("garbage"));
    QCOMPARE(readAll(), changedSettings());
}

void SettingsStoreTest::unwritableStoreReportsFailure()
{
    TemporarySettings temporary;
    // The store is built after the file was made unwritable, so both the read and the write go
    // through the unwritable file.
    temporary.makeUnwritable();
    SettingsStore store;
    QCOMPARE(readAll(), WindowSettings{}); // reading still gives the defaults
    QVERIFY(!store.Write(changedSettings()));
}

void SettingsStoreTest::notARegularFile_data()
{
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("fifo") << QByteArray("fifo");
    QTest::newRow("folder") << QByteArray("folder");
    QTest::newRow("device") << QByteArray("device");
}

void SettingsStoreTest::notARegularFile()
{
    QFETCH(QByteArray, kind);
    TemporarySettings temporary;
    temporary.setValues("TabPage=1\n");
    const QByteArray name = QFile::encodeName(temporary.fileName());
    // The settings file is removed so that a different kind of entry can take its name.
    QCOMPARE(::unlink(name.constData()), 0);
    if (kind == "fifo")
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    else if (kind == "folder")
        QCOMPARE(::mkdir(name.constData(), 0700), 0);
    else
        QCOMPARE(::symlink("/dev/zero", name.constData()), 0);

    // Opening a FIFO for reading waits for a writer that never comes: end the
    // test rather than hang it.
    ::alarm(60);
    bool usable = true;
    bool written = true;
    WindowSettings read;
    {
        SettingsStore store;
        usable = store.isUsable();
        read = readAll();
        written = store.Write(changedSettings());
    }
    ::alarm(0);
    // The alarm is cancelled before any check: a failed QVERIFY returns from the test at once and
    // would leave it pending.
    QVERIFY(!usable);
    QCOMPARE(read, WindowSettings{});
    QVERIFY(!written);
    struct stat st {};
    QCOMPARE(::lstat(name.constData(), &st), 0);
    // The entry is still of the kind made above, so neither reading nor writing replaced it with a
    // file.
    QVERIFY(kind == "fifo" ? S_ISFIFO(st.st_mode) : kind == "folder" ? S_ISDIR(st.st_mode) : S_ISLNK(st.st_mode));
}

void SettingsStoreTest::readOnlyFolderReportsFailure()
{
    // Root writes anywhere; this needs the override dropped (the last test here).
    if (!DropPermissionOverride())
        QSKIP("the process writes past folder permissions");
    TemporarySettings temporary;
    const QByteArray damaged = "[Settings]\nTabPage=3\nnot a setting\n";
    temporary.setText(damaged);
    const QByteArray folder = QFile::encodeName(temporary.folder() + QStringLiteral("/Quenmark"));
    // Making the folder that holds the settings file read-only stops any file from being created
    // or replaced in it.
    QCOMPARE(::chmod(folder.constData(), 0555), 0);
    bool written = true;
    {
        SettingsStore store;
        written = store.Write(changedSettings());
    }
    ::chmod(folder.constData(), 0755);
    // The file that could not be read cleanly still cannot: the save failed.
    QVERIFY(!written);
    // The earlier text is untouched, damaged line included, so the failed save left nothing half
    // written.
    QCOMPARE(temporary.text(), damaged);
}

// Runs the slots in their declared order, which keeps readOnlyFolderReportsFailure, the test that
// drops the override, last.
QTEST_MAIN(SettingsStoreTest)
#include "tst_settingsstore.moc"
