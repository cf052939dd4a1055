// The window program's command line: a folder to start with, --help, --version
// and the mistakes that end it before a window opens.

#include "app/window/MainWindow.h"
#include "navigation/gui/TreeNodes.h"
#include "support/Fixture.h"
#include "support/ScanWait.h"
#include "support/ProcessRun.h"
#include "support/RowNames.h"
#include "support/TemporarySettings.h"

#include <QTest>
#include <QTreeWidget>

#include <memory>

// Checks which tree node the window selects for a start folder, and how the program exits for each
// command-line case.
class WindowStartTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selectsTheFolderThroughItsDrive_data();
    void selectsTheFolderThroughItsDrive();
    void commandLine_data();
    void commandLine();
};

// The fixture is registered as drive "Top", and gamma/ as a second drive, "Deep". Folder and drive
// are relative paths; an empty one means the fixture root.
void WindowStartTest::selectsTheFolderThroughItsDrive_data()
{
    QTest::addColumn<QByteArray>("folder");  // under the fixture
    QTest::addColumn<QByteArray>("drive");   // the drive node it is found under
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("found");
    // The root drive's report lists its two folders, gamma and beta.
    QTest::newRow("a drive itself") << QByteArray("") << QByteArray("") << QStringList{"gamma", "beta"} << true;
    QTest::newRow("one level") << QByteArray("beta/") << QByteArray("") << QStringList{"one.txt"} << true;
    // gamma/ is a drive of its own: the deepest mount point holds the folder.
    QTest::newRow("through the deeper drive") << QByteArray("gamma/inner/") << QByteArray("gamma/")
                                              << QStringList{"data.bin", "deep"} << true;
    // beta/gone/ does not exist. The selection stops at beta/, whose only row, one.txt, is shown,
    // and found is false.
    QTest::newRow("missing below") << QByteArray("beta/gone/") << QByteArray("") << QStringList{"one.txt"} << false;
}

void WindowStartTest::selectsTheFolderThroughItsDrive()
{
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, drive);
    QFETCH(QStringList, rows);
    QFETCH(bool, found);
    const TemporarySettings settings;
    Fixture f;
    f.mkdir("beta");
    f.file("beta/one.txt", 5000);
    f.mkdir("gamma");
    f.mkdir("gamma/inner");
    f.mkdir("gamma/inner/deep");
    f.file("gamma/inner/data.bin", 10000);
    MainWindowSources sources;
    // f.root() ends in "/"; chopped(1) removes it for the node text. gamma/ is given with its
    // slash, like the root.
    const QVector<DriveEntry> drives{
        {f.root(), DriveNodeText(f.root().chopped(1), FixedDrive, QStringLiteral("Top"), {}), FixedDrive},
        {f.path("gamma/"), DriveNodeText(f.path("gamma"), FixedDrive, QStringLiteral("Deep"), {}), FixedDrive},
    };
    sources.drives = [drives] { return drives; };
    MainWindow form(sources);

    // The scan of the selected node has to finish before its rows can be read.
    form.selectFolderPath(f.path(folder));
    QVERIFY(ScanDone(form));
    // Comparing the match as a bool checks both outcomes in one line: true when the folder was
    // reached, false when it was not.
    QCOMPARE(form.selectedNodePath() == f.path(folder), found);
    const QTreeWidgetItem* node = form.selectedNode();
    QVERIFY(node);
    // The drive node above the selection must be the deepest one holding the folder. For
    // gamma/inner/ that is gamma/, not the root.
    QCOMPARE(NodePath(DriveNodeOf(node)), f.path(drive));
    if (found)
        QCOMPARE(form.selectedNodePath(), f.path(folder));
    // Every ancestor must be expanded, so the selected node is visible in the tree.
    for (const QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        QVERIFY(up->isExpanded());
    QStringList names = RowNames(form.reportRows());
    names.sort();
    // Both lists are sorted, so the comparison ignores the order the report shows its rows in.
    rows.sort();
    QCOMPARE(names, rows);
}

// The exit status is 0 for --version and --help, 2 for the usage mistakes, and 1 for paths that
// cannot be opened as folders.
void WindowStartTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err"); // the start of standard error
    QTest::newRow("version") << QStringList{"--version"} << 0 << QByteArray("trovalix 2.0\n") << QByteArray();
    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Usage: trovalix [OPTIONS] [PATH]\n")
                          << QByteArray();
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QByteArray()
                                    << QByteArray("trovalix: unknown option '--bogus'\nUsage: trovalix");
    QTest::newRow("two paths") << QStringList{"/", "/tmp"} << 2 << QByteArray()
                               << QByteArray("trovalix: only one PATH can be given\nUsage:");
    QTest::newRow("missing folder") << QStringList{"/nonexistent/folder"} << 1 << QByteArray()
                                    << QByteArray("trovalix: cannot open '/nonexistent/folder': No such file or directory\n");
    QTest::newRow("import without a file") << QStringList{"--import"} << 2 << QByteArray()
                                           << QByteArray("trovalix: Missing value after '--import'.\nUsage:");
    QTest::newRow("import of an empty name") << QStringList{"--import="} << 2 << QByteArray()
                                             << QByteArray("trovalix: the export file name is empty\nUsage:");
    // README.md in the source tree is a path that exists and is a file, not a folder.
    const QByteArray file = TROVALIX_SOURCE_DIR "/README.md";
    QTest::newRow("a file") << QStringList{QString::fromUtf8(file)} << 1 << QByteArray()
                            << "trovalix: '" + file + "' is not a folder\n";
}

// Run without a display: none of these may need one.
void WindowStartTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    // The display variables are removed, so any attempt to open a window would fail. Every case
    // must end before one is needed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const ProcessRun run = RunProgram(QStringLiteral(TROVALIX_WINDOW_PATH), arguments, environment);
    QCOMPARE(run.exitCode, status);
    // Standard output must start with the expected text, and be empty exactly when that text is.
    // The error cases must print nothing there.
    QVERIFY2(run.out.startsWith(out) && (run.out.isEmpty() == out.isEmpty()), run.out.constData());
    // Only the start of standard error is fixed; what follows, such as the rest of the usage text,
    // is not checked.
    QVERIFY2(run.err.startsWith(err), run.err.constData());
}

QTEST_MAIN(WindowStartTest)
#include "tst_windowstart.moc"
