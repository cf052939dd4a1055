/*
 * Tests the main window's Save and Print buttons against a fixture folder offered as the window's
 * one fixed drive. init builds the fixture, gives the window fixed drive, memory and system
 * sources, selects the drive node and waits for its scan, and cleanup destroys the window before
 * the fixture. Modal dialogs are answered by ModalDriver steps, which run in order on each dialog
 * that opens. The saved CSV is read back and compared with the window's rows, and printing goes to
 * a PDF in a temporary folder whose text pdftotext reads.
 */
#include "support/WindowParts.h"
#include "ModalDriver.h"

#include "app/window/MainWindow.h"
#include "app/window/SaveReportDialog.h"
#include "support/Fixture.h"
#include "support/ScanWait.h"
#include "support/RowNames.h"
#include "support/ProcessRun.h"

#include <QFile>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array, so a missing report fails the later
    // comparisons instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names of a saved report's lines, the header left out.
QStringList savedNames(const QByteArray& csv)
{
    QStringList names;
    const QList<QByteArray> lines = csv.split('\n');
    // Starts at 1 to skip the header; the empty piece after the final newline is skipped below.
    // Each line keeps its trailing carriage return, which the cut below leaves out.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            names << QString::fromUtf8(lines[i].mid(1, lines[i].indexOf("\",\"") - 1).replace("\"\"", "\""));
    return names;
}

QStringList rowNames(const MainWindow& form)
{
    return RowNames(form.reportRows());
}

QString pdfText(const QString& pdf)
{
    // -layout keeps the title and its page number on one line, and "-" sends the text to standard
    // output.
    return QString::fromUtf8(
        RunProgram(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-layout"), pdf,
                                                                                 QStringLiteral("-")})
            .out);
}

ModalDriver::Step acceptDialog()
{
    // Queued, so accept runs from the event loop after the step returns, not inside it.
    return [](QWidget* w) { QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection); };
}

} // namespace

// The window's Save and Print buttons, on a drive that is a fixture folder.
class MainWindowReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void saveButtonWritesTheListAsShown();
    void printButtonPrintsTheSelectedFolder_data();
    void printButtonPrintsTheSelectedFolder();

private:
    // The fixture drive is the first child of the first top-level node, which the print test
    // selects as the root.
    QTreeWidgetItem* driveNode() { return PartsOf(*m_form).folderTree->topLevelItem(0)->child(0); }

    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainWindow> m_form;
};

void MainWindowReportTest::initTestCase()
{
    // Qt's own dialogs are widgets that ModalDriver can find and answer, and the step in the save
    // test casts one to QFileDialog.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void MainWindowReportTest::init()
{
    m_fixture = std::make_unique<Fixture>();
    Fixture& f = *m_fixture;
    f.mkdir("Docs");
    f.file("Docs/letter.txt", 9000);
    f.file("big.bin", 50000);
    // Quotes and a comma in one name make the CSV writer quote the field and double the inner
    // quotes.
    f.file("a \"quoted\", name.txt", 100);
    const QVector<DriveEntry> drives{
        {f.root(), DriveNodeText(f.root().chopped(1), FixedDrive, QStringLiteral("Fixture"), {}), FixedDrive}};
    MainWindowSources sources;
    // Captured by value, so the list outlives init.
    sources.drives = [drives] { return drives; };
    sources.memory = [] { return MemoryFigures{}; };
    sources.system = [] { return SystemFigures{"Linux", "6.1", "GenuineIntel", "Test CPU"}; };
    m_form = std::make_unique<MainWindow>(sources);
    PartsOf(*m_form).folderTree->setCurrentItem(driveNode());
    // Each test starts from a finished scan, so the report rows are in place.
    QVERIFY(ScanDone(*m_form));
}

void MainWindowReportTest::cleanup()
{
    // The window goes first, so it never outlives the folder it shows.
    m_form.reset();
    m_fixture.reset();
}

void MainWindowReportTest::saveButtonWritesTheListAsShown()
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("drive.csv"));
    // At least the three entries the fixture puts in the drive's root, so the comparisons are not
    // made on an empty list.
    QVERIFY(rowNames(*m_form).size() >= 3);
    {
        // The block closes the driver before the file is read.
        ModalDriver driver({ModalDriver::typeFileName(path)});
        PartsOf(*m_form).saveButton->click();
        QVERIFY(driver.done());
    }
    QByteArray csv = readAll(path);
    QVERIFY(csv.startsWith("\"Name\",\"Actual Size\","));
    // One CRLF for the header and one per row: three rows give four.
    QCOMPARE(csv.count("\r\n"), rowNames(*m_form).size() + 1);
    QCOMPARE(savedNames(csv), rowNames(*m_form));
    QVERIFY(csv.contains("\"a \"\"quoted\"\", name.txt\",\""));

    // Sorted by name now: the next Save suggests the same file and writes the new order.
    const QStringList before = rowNames(*m_form);
    ClickColumnHeading(*m_form, NameColumn);
    // The order must change, or the second save could not show that the new order was written.
    QVERIFY(rowNames(*m_form) != before);
    QString suggested;
    {
        // The first step records the file the dialog suggests, then accepts it. The Yes answers
        // the box the existing file is expected to bring up.
        ModalDriver driver({[&](QWidget* w) {
                                suggested = static_cast<QFileDialog*>(w)->selectedFiles().value(0);
                                QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
                            },
                            ModalDriver::answerBox(QMessageBox::Yes)});
        PartsOf(*m_form).saveButton->click();
        QVERIFY(driver.done());
        QCOMPARE(driver.unexpected(), 0);
    }
    QCOMPARE(suggested, path);
    csv = readAll(path);
    QCOMPARE(savedNames(csv), rowNames(*m_form));
    // No busy cursor is left behind after the save.
    QVERIFY(!QApplication::overrideCursor());
}

void MainWindowReportTest::printButtonPrintsTheSelectedFolder_data()
{
    QTest::addColumn<QString>("node"); // the selected node: "folder", "root" or "none"
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("root") << QStringLiteral("root");
    QTest::newRow("no node") << QStringLiteral("none");
}

void MainWindowReportTest::printButtonPrintsTheSelectedFolder()
{
    QFETCH(QString, node);
    QTreeWidgetItem* root = PartsOf(*m_form).folderTree->topLevelItem(0);
    if (node == QLatin1String("folder"))
        PartsOf(*m_form).folderTree->setCurrentItem(driveNode()->child(0));
    else if (node == QLatin1String("root"))
        PartsOf(*m_form).folderTree->setCurrentItem(root);
    else
        PartsOf(*m_form).folderTree->setCurrentItem(nullptr);
    // Each selection starts a scan, which must end before the buttons are looked at.
    QVERIFY(ScanDone(*m_form));
    if (node == QLatin1String("root")) {
        // "My Computer" has no report: nothing to print.
        QVERIFY(!PartsOf(*m_form).printButton->isEnabled());
        return;
    }

    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("printed.pdf"));
    // Printing goes to this file, so no real printer is used.
    m_form->printer().setOutputFileName(pdf);
    ModalDriver driver({acceptDialog()});
    PartsOf(*m_form).printButton->click();
    QVERIFY(driver.done());
    QCOMPARE(driver.unexpected(), 0);

    if (node == QLatin1String("none")) {
        QVERIFY(!QFile::exists(pdf)); // the dialog was confirmed, and nothing printed
        return;
    }
    // Checked before the possible skip, so the document name is tested even without pdftotext.
    QCOMPARE(m_form->printer().docName(), QStringLiteral("Trovalix Report"));
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed: reading the printed PDF needs poppler-utils (scripts/setup.sh installs it)");
    const QString text = pdfText(pdf);
    // simplified joins the runs of spaces that -layout puts between the title and the page number.
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0).simplified();
    const QString title = QStringLiteral("TROVALIX REPORT OF ") + QFile::decodeName(m_fixture->path("Docs/")).toUpper();
    QCOMPARE(firstLine, title + QStringLiteral(" PAGE 1"));
    QVERIFY(text.contains(QStringLiteral("letter.txt")));
}

QTEST_MAIN(MainWindowReportTest)
#include "tst_mainwindowreport.moc"
