/*
 * Drives saving a report: SaveReportDialog's settings, SaveReportAs writing the rows as CSV in
 * their current order, the txt default suffix, cancel, a folder that does not exist, and the error
 * box on write failures. Modal windows are answered by a ModalDriver given a list of steps, one
 * per window as it opens. done() tells whether all the steps ran, and unexpected() counts the
 * windows no step answered. Files go in a Fixture folder, and one dialog object is reused within a
 * test so the name and folder it remembers can be checked.
 */
#include "support/TestRows.h"
#include "ModalDriver.h"

#include "format/LocaleFormat.h"
#include "app/window/ReportExport.h"
#include "app/window/SaveReportDialog.h"
#include "report/ReportSort.h"
#include "support/Fixture.h"

#include <QFile>
#include <QTest>

namespace {

// Only the first three texts are given; the CSV writes each remaining column as an empty quoted
// field.
ReportRow row(const QByteArray& name, const QString& actual, const QString& allocated, int image = DocumentImage)
{
    return TestRow(name, image, {actual, allocated, QStringLiteral("50%")});
}

// Three rows whose order by allocated size differs from their order by name.
ReportRows sampleRows()
{
    // The second name holds quotes and a comma, to test CSV quoting; zeta is a folder, which a
    // name sort puts before the files.
    return {row("alpha", QStringLiteral("1KB"), QStringLiteral("4KB")),
            row("say \"hi\", then go", QStringLiteral("1,234KB"), QStringLiteral("1,236KB")),
            row("zeta", QStringLiteral("20KB"), QStringLiteral("24KB"), ClosedFolderImage)};
}

// Returns an empty array when the file cannot be opened, so a missing file reads as empty content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every field is double-quoted and the line ends in CRLF: 92 characters plus two line-end bytes.
const QByteArray header =
    "\"Name\",\"Actual Size\",\"Allocated Size\",\"Efficiency\",\"Slice\",\"Version\",\"Modified\",\"Attributes\"\r\n";

} // namespace

class SaveReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dialogSettings();
    void savesTheRowsInDisplayOrder();
    void emptyReportIsTheHeaderOnly();
    void typedNameGetsTxt_data();
    void typedNameGetsTxt();
    void failuresShowTheErrorBox_data();
    void failuresShowTheErrorBox();
    void cancelWritesNothing();
    void folderMustExist();
};

void SaveReportTest::initTestCase()
{
    // The Qt dialog, which a test can fill in, wherever the platform has its own.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void SaveReportTest::dialogSettings()
{
    SaveReportDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Save Report As..."));
    // The CSV filter comes first, and it is the one shown at the start.
    QCOMPARE(dialog.nameFilters(), (QStringList{QStringLiteral("CSV Files (*.csv)"), QStringLiteral("All Files (*)")}));
    // The default suffix is txt, not csv: a typed name with no extension gets .txt, as
    // typedNameGetsTxt checks.
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("txt"));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog.fileMode(), QFileDialog::AnyFile);
    // Overwrite confirmation stays on; the later tests answer its prompt.
    QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog.fileName(), QStringLiteral("trovalix.csv"));

    // What the user sees first: the suggested name and the CSV filter.
    QString shownName, shownFilter;
    // The step finds the name field by the object name the Qt dialog gives it. It rejects through
    // a queued call, so the dialog closes from inside its own running modal loop.
    ModalDriver driver({[&](QWidget* w) {
        shownName = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        shownFilter = static_cast<QFileDialog*>(w)->selectedNameFilter();
        QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    }});
    // execute returns false on reject, and the suggested name stays as it was.
    QVERIFY(!dialog.execute());
    QCOMPARE(shownName, QStringLiteral("trovalix.csv"));
    QCOMPARE(shownFilter, QStringLiteral("CSV Files (*.csv)"));
    QCOMPARE(dialog.fileName(), QStringLiteral("trovalix.csv"));
}

// The file holds the rows as the list shows them, in the last sort's order; a
// second Save suggests the name chosen the first time.
void SaveReportTest::savesTheRowsInDisplayOrder()
{
    Fixture fixture;
    const QString path = QFile::decodeName(fixture.path("report.csv"));
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));
    ReportRows rows = sampleRows();
    // Allocated size descending gives 1,236KB, 24KB, 4KB, which is the order the file must follow.
    SortReportRows(rows, SortState{AllocatedSizeColumn, false}, format);

    SaveReportDialog dialog;
    {
        ModalDriver driver({ModalDriver::typeFileName(path)});
        // Returns true once the file has been written.
        QVERIFY(SaveReportAs(nullptr, dialog, rows, DisplayUnit::kilobytes(), UsFormat()));
        QVERIFY(driver.done());
        QCOMPARE(driver.unexpected(), 0);
    }
    // Quotes inside a name are doubled within its quoted field; the columns a row leaves empty are
    // written as "".
    QCOMPARE(readAll(path), header
                                + "\"say \"\"hi\"\", then go\",\"1,234KB\",\"1,236KB\",\"50%\",\"\",\"\",\"\",\"\"\r\n"
                                  "\"zeta\",\"20KB\",\"24KB\",\"50%\",\"\",\"\",\"\",\"\"\r\n"
                                  "\"alpha\",\"1KB\",\"4KB\",\"50%\",\"\",\"\",\"\",\"\"\r\n");
    // The dialog now remembers the full path that was typed.
    QCOMPARE(dialog.fileName(), path);

    // Sorted by name now; the dialog comes back in the same folder with the same
    // name, and replacing the file is confirmed.
    SortReportRows(rows, SortState{NameColumn, true}, format);
    QString suggested, folder;
    ModalDriver::Box prompt;
    {
        // The first step records what the dialog shows and accepts it; the second answers the
        // overwrite prompt with Yes and records it.
        ModalDriver driver({[&](QWidget* w) {
                                suggested = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                                folder = static_cast<QFileDialog*>(w)->directory().absolutePath();
                                QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
                            },
                            ModalDriver::answerBox(QMessageBox::Yes, &prompt)});
        QVERIFY(SaveReportAs(nullptr, dialog, rows, DisplayUnit::kilobytes(), UsFormat()));
        QVERIFY(driver.done());
    }
    QCOMPARE(suggested, QStringLiteral("report.csv"));
    QCOMPARE(folder + QStringLiteral("/report.csv"), path);
    QVERIFY2(prompt.text.contains(QStringLiteral("already exists")), qPrintable(prompt.text));
    const QList<QByteArray> lines = readAll(path).split('\n');
    // The header plus three rows make four CRLF-ended lines, so splitting on \n leaves an empty
    // piece after the last one.
    QCOMPARE(lines.size(), 4 + 1); // n + 1 lines, each ended by CRLF, nothing after the last
    QVERIFY(lines.back().isEmpty());
    for (qsizetype i = 0; i < 4; ++i)
        QVERIFY(lines[i].endsWith('\r'));
    // By name: folders first, then files.
    QVERIFY(lines[1].startsWith("\"zeta\","));
    // alpha comes next, and the quoted name sorts after it.
    QVERIFY(lines[2].startsWith("\"alpha\","));
    QVERIFY(lines[3].startsWith("\"say \"\"hi\"\", then go\","));
}

void SaveReportTest::emptyReportIsTheHeaderOnly()
{
    Fixture fixture;
    const QString path = QFile::decodeName(fixture.path("empty.csv"));
    SaveReportDialog dialog;
    ModalDriver driver({ModalDriver::typeFileName(path)});
    QVERIFY(SaveReportAs(nullptr, dialog, {}, DisplayUnit::kilobytes(), UsFormat()));
    QCOMPARE(readAll(path), header);
    // 92 characters plus CR and LF.
    QCOMPARE(header.size(), 92 + 2);
}

void SaveReportTest::typedNameGetsTxt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // Only a name with no extension gets the default suffix; any extension already typed is kept.
    QTest::newRow("no extension") << QStringLiteral("plain") << QStringLiteral("plain.txt");
    QTest::newRow("csv kept") << QStringLiteral("data.csv") << QStringLiteral("data.csv");
    QTest::newRow("other extension kept") << QStringLiteral("data.log") << QStringLiteral("data.log");
}

void SaveReportTest::typedNameGetsTxt()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    Fixture fixture;
    const QString folder = QFile::decodeName(fixture.root());
    SaveReportDialog dialog;
    dialog.setDirectory(folder);
    ModalDriver driver({ModalDriver::typeFileName(typed)});
    QVERIFY(SaveReportAs(nullptr, dialog, sampleRows(), DisplayUnit::kilobytes(), UsFormat()));
    // fileName holds the full path of the file written.
    QCOMPARE(dialog.fileName(), folder + saved);
    QVERIFY(readAll(folder + saved).startsWith(header));
    // Exactly one file exists, so nothing was written under the bare typed name as well.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{saved});
}

void SaveReportTest::failuresShowTheErrorBox_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("message");
    QTest::newRow("read-only file") << QByteArray("readonly.csv") << QStringLiteral("File access denied.");
    // A name that leads to /dev/full: every write finds the disk full.
    QTest::newRow("full disk") << QByteArray("full.csv") << QStringLiteral("Disk full.");
}

// The failure shows in the error box titled "Trovalix", after the busy cursor
// is gone; the old content of a file that could not be opened is untouched.
void SaveReportTest::failuresShowTheErrorBox()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, message);
    // The read-only case needs this process to be held to file permissions; when
    // DropPermissionOverride reports failure the test is skipped.
    if (!DropPermissionOverride())
        QSKIP("the permission override cannot be dropped here");
    Fixture fixture;
    fixture.file("readonly.csv", 5);
    fixture.chmod("readonly.csv", 0444);
    // Both targets exist before saving, so each run meets the replace prompt first.
    fixture.symlink("/dev/full", "full.csv");
    const QByteArray before = readAll(QFile::decodeName(fixture.path("readonly.csv")));
    const QString path = QFile::decodeName(fixture.path(target));

    SaveReportDialog dialog;
    ModalDriver::Box box;
    // Steps: type the path, confirm replacing the existing file, then acknowledge the error box
    // and record what it showed.
    ModalDriver driver({ModalDriver::typeFileName(path), ModalDriver::answerBox(QMessageBox::Yes), // replace it
                        ModalDriver::answerBox(QMessageBox::Ok, &box)});
    QVERIFY(!SaveReportAs(nullptr, dialog, sampleRows(), DisplayUnit::kilobytes(), UsFormat()));
    QVERIFY(driver.done());
    QCOMPARE(driver.unexpected(), 0);
    QCOMPARE(box.title, QStringLiteral("Trovalix"));
    QCOMPARE(box.text, message);
    QCOMPARE(box.icon, QMessageBox::Critical);
    // busyCursor records whether a busy cursor was showing when the box came up.
    QVERIFY(!box.busyCursor);
    QVERIFY(!QApplication::overrideCursor());
    // A file that could not be opened for writing keeps its old bytes.
    QCOMPARE(readAll(QFile::decodeName(fixture.path("readonly.csv"))), before);
    // Gives write permission back before the fixture goes out of scope.
    fixture.chmod("readonly.csv", 0644);
}

void SaveReportTest::cancelWritesNothing()
{
    Fixture fixture;
    SaveReportDialog dialog;
    dialog.setDirectory(QFile::decodeName(fixture.root()));
    // The only step cancels the dialog straight away.
    ModalDriver driver({ModalDriver::reject()});
    QVERIFY(!SaveReportAs(nullptr, dialog, sampleRows(), DisplayUnit::kilobytes(), UsFormat()));
    QCOMPARE(driver.unexpected(), 0);
    QVERIFY(QDir(QFile::decodeName(fixture.root())).entryList(QDir::Files).isEmpty());
    // After a cancel the dialog still suggests its default name.
    QCOMPARE(dialog.fileName(), QStringLiteral("trovalix.csv"));
}

// A name in a folder that does not exist is refused by the dialog, which stays
// open for another name.
void SaveReportTest::folderMustExist()
{
    Fixture fixture;
    const QString path = QFile::decodeName(fixture.path("missing/report.csv"));
    SaveReportDialog dialog;
    ModalDriver::Box warning;
    bool stillOpen = false;
    // answerBox returns a step, kept here to be called from the custom step below.
    const ModalDriver::Step answerWarning = ModalDriver::answerBox(QMessageBox::Ok, &warning);
    ModalDriver driver({ModalDriver::typeFileName(path), [&](QWidget* box) {
                            answerWarning(box);
                            // Once the warning is gone the dialog is still up; the user gives up.
                            QTimer::singleShot(50, &dialog, [&] {
                                stillOpen = dialog.isVisible();
                                dialog.reject();
                            });
                        }});
    // Rejecting the dialog makes SaveReportAs return false.
    QVERIFY(!SaveReportAs(nullptr, dialog, sampleRows(), DisplayUnit::kilobytes(), UsFormat()));
    QVERIFY(stillOpen);
    QVERIFY(warning.text.contains(QStringLiteral("does not exist")));
    // Nothing was created at the refused path.
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(SaveReportTest)
#include "tst_savereport.moc"
