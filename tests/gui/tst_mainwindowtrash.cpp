// Move to Trash, its undo and deletion for good, driven as a user does: rows
// selected in the report, Delete, Shift+Delete and Ctrl+Z pressed, the
// confirmations answered. The trash is one of the test's own.

#include "support/WindowParts.h"
#include "ModalDriver.h"
#include "app/pages/StatusLine.h"
#include "app/window/MainWindow.h"
#include "report/gui/ReportListView.h"
#include "support/Fixture.h"
#include "support/FixtureDrive.h"
#include "support/RowNames.h"
#include "support/ScanWait.h"
#include "support/TemporarySettings.h"
#include "tree/KeptTreeShelf.h"

#include <QAction>
#include <QDir>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace {

// Uses lstat, so a symlink or FIFO counts as existing without being followed or opened.
bool Exists(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// What a confirmation showed, and its answer.
struct Asked {
    QString title;
    QString text;
    QString informative;
    // True when Cancel is the default button, so pressing Enter alone would not confirm.
    bool cancelIsDefault = false;
};

// Builds a ModalDriver step. It copies what a message box showed into seen, when seen is given,
// then clicks the requested button, or rejects the dialog when it is no message box or has no such
// button. Both are queued, so they run from the dialog's own event loop after the step returns.
ModalDriver::Step Answer(QMessageBox::StandardButton button, Asked* seen)
{
    return [button, seen](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && seen)
            *seen = {box->windowTitle(), box->text(), box->informativeText(),
                     box->defaultButton() == box->button(QMessageBox::Cancel)};
        QAbstractButton* b = box ? box->button(button) : nullptr;
        if (b)
            QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    };
}

} // namespace

class MainWindowTrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void moveAndUndo();
    void cancelChangesNothing();
    void refusalSaysWhyAndChangesNothing();
    void deleteForeverAsksTwice_data();
    void deleteForeverAsksTwice();
    void deleteOnTheTreeChangesNoFile();
    void noStaleSumsAfterAMove();
    void sortKeepsEveryChosenRow();
    void undoWhileAnotherFolderIsShown();

private:
    // Looked up afresh on each call, since a refresh can replace the tree's child nodes.
    QTreeWidgetItem* driveNode() { return PartsOf(*m_form).folderTree->topLevelItem(0)->child(0); }
    // The row of a name in the current report, or -1 when it is absent.
    int rowOf(const QString& name) const { return static_cast<int>(RowNames(m_form->reportRows()).indexOf(name)); }
    // Clears any earlier selection, selects whole rows by name, then focuses the report, because
    // Delete acts on the report only when it has the focus. A missing name fails the test and
    // returns from select.
    void select(const QStringList& names)
    {
        QItemSelectionModel* selection = PartsOf(*m_form).reportList->selectionModel();
        selection->clearSelection();
        for (const QString& name : names) {
            const int row = rowOf(name);
            QVERIFY2(row >= 0, qPrintable(name));
            selection->select(PartsOf(*m_form).reportList->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        PartsOf(*m_form).reportList->setFocus();
    }
    // Sends the key to whatever has the focus, or to the window when nothing does, so the window's
    // own focus rules decide what the key acts on.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_form.get(),
                        static_cast<Qt::Key>(key), modifiers);
    }
    // The report and summary line a fresh scan of the folder shows.
    std::pair<QStringList, QString> rescanned()
    {
        PartsOf(*m_form).refreshButton->click();
        // The lambda gives QVERIFY a void function to return from, since rescanned returns a
        // value; on failure the test is marked failed and the pair is still returned.
        [&] { QVERIFY(ScanDone(*m_form)); }();
        return {RowNames(m_form->reportRows()), PartsOf(*m_form).statusLine->simpleText()};
    }

    // A temporary home for the whole test case; its trash collects what the tests move.
    QTemporaryDir m_home;
    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainWindow> m_form;
};

void MainWindowTrashTest::initTestCase()
{
    // A home folder, with its trash, beside the fixtures on the same file
    // system: the trash Qt picks for them.
    QVERIFY(m_home.isValid());
    const QByteArray home = QFile::encodeName(m_home.path());
    // XDG_DATA_HOME points at .local/share under it, so the trash sits at .local/share/Trash
    // there, the paths the tests check.
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral(".local/share")));
    ::setenv("HOME", home.constData(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
}

void MainWindowTrashTest::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_fixture = std::make_unique<Fixture>();
    Fixture& f = *m_fixture;
    // big holds one 40000-byte file and deep/mid holds 40000 and 100 bytes, so in the default size
    // order the report begins with the larger folders.
    f.mkdir("big");
    f.file("big/data.bin", 40000);
    f.file("a.txt", 3000);
    f.file("b.txt", 9000);
    f.file("keep.txt", 100);
    f.mkdir("deep");
    f.mkdir("deep/mid");
    f.file("deep/mid/file.bin", 40000);
    f.file("deep/mid/small", 100);
    MainWindowSources sources = FixtureAsOnlyDrive(f);
    m_form = std::make_unique<MainWindow>(sources);
    m_form->activateWindow();
    // The keys sent by press need an active window.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    PartsOf(*m_form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(*m_form));
    PartsOf(*m_form).pages->setCurrentIndex(0);
}

void MainWindowTrashTest::cleanup()
{
    m_form.reset();
    m_fixture.reset();
    m_settings.reset();
}

void MainWindowTrashTest::moveAndUndo()
{
    // The report and summary before the move, to compare with those after the undo and after a
    // fresh scan.
    const auto before = std::pair{RowNames(m_form->reportRows()), PartsOf(*m_form).statusLine->simpleText()};
    QTreeWidgetItem* bigNode = driveNode()->child(0);
    QVERIFY(bigNode && bigNode->text(0) == QStringLiteral("big") && !bigNode->isHidden());
    select({"a.txt", "big"});
    // The kept tree exists before the move, so its absence afterwards shows that the move removed
    // it.
    QVERIFY(m_form->keptTrees().find(KeptTreeShelf::disk, m_fixture->root()));
    Asked asked;
    {
        ModalDriver driver({Answer(QMessageBox::Yes, &asked)});
        press(Qt::Key_Delete);
        QTRY_VERIFY(driver.done());
        QTRY_VERIFY(!RowNames(m_form->reportRows()).contains("big"));
        QVERIFY(ScanDone(*m_form));
        QCOMPARE(driver.unexpected(), 0);
    }
    QCOMPARE(asked.title, QStringLiteral("Move to Trash"));
    QVERIFY2(asked.text.startsWith(QStringLiteral("Move 2 entries (")), qPrintable(asked.text));
    // Either order of the two names is accepted.
    QVERIFY(asked.informative.contains(QStringLiteral("big\na.txt")) || asked.informative.contains(QStringLiteral("a.txt\nbig")));
    QVERIFY(asked.informative.contains(QStringLiteral("freed only when the trash is emptied")));
    QVERIFY(asked.cancelIsDefault);

    QVERIFY(!Exists(m_fixture->path("a.txt")) && !Exists(m_fixture->path("big")));
    QVERIFY(QDir(m_home.filePath(QStringLiteral(".local/share/Trash/files"))).exists(QStringLiteral("a.txt")));
    // What remains, in the default descending size order.
    QCOMPARE(RowNames(m_form->reportRows()), (QStringList{"deep", "b.txt", "keep.txt"}));
    // The moved folder's node stays in the tree, hidden.
    QVERIFY(bigNode->isHidden());
    // The kept tree of the folder held what moved: it goes.
    QVERIFY(!m_form->keptTrees().find(KeptTreeShelf::disk, m_fixture->root()));
    // The report shown without a scan is the one a scan gives.
    const auto moved = std::pair{RowNames(m_form->reportRows()), PartsOf(*m_form).statusLine->simpleText()};
    QVERIFY(moved.second.startsWith(QStringLiteral("3 items in ")));
    QCOMPARE(rescanned(), moved);

    // The row menu offers the undo while there is a batch.
    std::unique_ptr<QMenu> menu(new QMenu);
    // Filling a bare menu lets the texts be checked without opening the context menu.
    m_form->addTrashActions(menu.get());
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    QVERIFY(texts.contains(QStringLiteral("Move to Trash")) && texts.contains(QStringLiteral("Undo Move to Trash")));

    // Ctrl+Z, once the window is active again after its dialog (the
    // offscreen platform does not hand the activation back by itself).
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    PartsOf(*m_form).reportList->setFocus();
    press(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(RowNames(m_form->reportRows()).contains("big"));
    QVERIFY(ScanDone(*m_form));
    QVERIFY(Exists(m_fixture->path("a.txt")) && Exists(m_fixture->path("big/data.bin")));
    // The only batch was undone, so there is nothing left to undo.
    QVERIFY(!m_form->canUndoMoveToTrash());
    // The refresh above took the node of the vanished folder away: the undo
    // gives it one again, shown.
    bigNode = driveNode()->child(0);
    QVERIFY(bigNode && bigNode->text(0) == QStringLiteral("big") && !bigNode->isHidden());
    QCOMPARE(std::pair(RowNames(m_form->reportRows()), PartsOf(*m_form).statusLine->simpleText()), before);
    QCOMPARE(rescanned(), before);
    // The undo also emptied the trash's info folder.
    QVERIFY(QDir(m_home.filePath(QStringLiteral(".local/share/Trash/info"))).isEmpty());
}

void MainWindowTrashTest::cancelChangesNothing()
{
    const QStringList rows = RowNames(m_form->reportRows());
    select({"b.txt"});
    ModalDriver driver({Answer(QMessageBox::Cancel, nullptr)});
    press(Qt::Key_Delete);
    QTRY_VERIFY(driver.done());
    QTRY_VERIFY(m_form->findChildren<QMessageBox*>().isEmpty()); // answered and closed
    QVERIFY(ScanDone(*m_form));
    QVERIFY(Exists(m_fixture->path("b.txt")));
    QCOMPARE(RowNames(m_form->reportRows()), rows);
    // A cancelled confirmation leaves no batch to undo.
    QVERIFY(!m_form->canUndoMoveToTrash());
}

void MainWindowTrashTest::refusalSaysWhyAndChangesNothing()
{
    // Replaced after the scan: same name, another file.
    m_fixture->write("keep.new", "other");
    // rename puts a new file under the old name, so keep.txt no longer matches what the scan saw.
    QCOMPARE(::rename(m_fixture->path("keep.new").constData(), m_fixture->path("keep.txt").constData()), 0);
    select({"keep.txt", "b.txt"});
    ModalDriver::Box seen;
    // answerBox answers the refusal with Ok and records its text in seen.
    ModalDriver driver({ModalDriver::answerBox(QMessageBox::Ok, &seen)});
    press(Qt::Key_Delete);
    QTRY_VERIFY(driver.done());
    QVERIFY2(seen.text.contains(QStringLiteral("keep.txt has changed since the scan")), qPrintable(seen.text));
    QVERIFY(seen.text.startsWith(QStringLiteral("Nothing was moved to the trash:")));
    // b.txt was chosen too and stays: refusing one entry moves none of them.
    QVERIFY(Exists(m_fixture->path("b.txt")) && Exists(m_fixture->path("keep.txt")));
    QVERIFY(RowNames(m_form->reportRows()).contains("b.txt"));
}

void MainWindowTrashTest::deleteForeverAsksTwice_data()
{
    // The answer to the second confirmation: Yes deletes, Cancel leaves both entries in place.
    QTest::addColumn<bool>("second");
    QTest::newRow("both answered Delete") << true;
    QTest::newRow("second answered Cancel") << false;
}

void MainWindowTrashTest::deleteForeverAsksTwice()
{
    QFETCH(bool, second);
    select({"b.txt", "big"});
    Asked first, again;
    ModalDriver driver({Answer(QMessageBox::Yes, &first),
                        Answer(second ? QMessageBox::Yes : QMessageBox::Cancel, &again)});
    // Shift+Delete deletes for good and asks twice.
    press(Qt::Key_Delete, Qt::ShiftModifier);
    QTRY_VERIFY(driver.done());
    // After Cancel there is no change to wait for, so the condition holds at once.
    QTRY_VERIFY(!second || !RowNames(m_form->reportRows()).contains("big"));
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(driver.unexpected(), 0);
    QVERIFY(first.cancelIsDefault && again.cancelIsDefault);
    QVERIFY2(again.text.startsWith(QStringLiteral("Really delete 2 entries, ")), qPrintable(again.text));
    QCOMPARE(Exists(m_fixture->path("b.txt")), !second);
    QCOMPARE(Exists(m_fixture->path("big")), !second);
    QCOMPARE(RowNames(m_form->reportRows()).contains("b.txt"), !second);
    // big's node is still the first child either way; it is hidden only after a deletion.
    QCOMPARE(driveNode()->child(0)->text(0), QStringLiteral("big"));
    QCOMPARE(driveNode()->child(0)->isHidden(), second); // the tree offers the folder no more
    QVERIFY(!m_form->canUndoMoveToTrash()); // nothing went to the trash
    // b.txt never reached the test's trash in either case.
    QVERIFY(!QDir(m_home.filePath(QStringLiteral(".local/share/Trash/files"))).exists(QStringLiteral("b.txt")));
    // After a deletion, the report shown matches a fresh scan.
    if (second)
        QCOMPARE(rescanned().first, RowNames(m_form->reportRows()));
}

void MainWindowTrashTest::deleteOnTheTreeChangesNoFile()
{
    // Delete acts on the report only when the report has the focus.
    select({"b.txt"});
    PartsOf(*m_form).folderTree->setFocus();
    press(Qt::Key_Delete);
    QVERIFY(m_form->findChildren<QMessageBox*>().isEmpty()); // a confirmation would show at once
    QVERIFY(Exists(m_fixture->path("b.txt")));
    // Delete on the tree left the drive node chosen.
    QVERIFY(PartsOf(*m_form).folderTree->currentItem() == driveNode());
}

void MainWindowTrashTest::noStaleSumsAfterAMove()
{
    // The drive's scan left the sums of every folder in the index; a file
    // moved two levels down leaves "deep" itself unchanged on disk.
    m_form->selectFolderPath(m_fixture->path("deep/mid/"));
    // Selecting by path does not finish at once; QTRY waits until the tree's chosen node follows
    // it.
    QTRY_VERIFY(m_form->selectedNodePath() == m_fixture->path("deep/mid/"));
    QVERIFY(ScanDone(*m_form));
    select({"file.bin"});
    {
        ModalDriver driver({Answer(QMessageBox::Yes, nullptr)});
        press(Qt::Key_Delete);
        QTRY_VERIFY(!RowNames(m_form->reportRows()).contains("file.bin"));
        QVERIFY(ScanDone(*m_form));
    }

    // Back at the drive, the index answers no more for the folders above the
    // move: every report shown (the quick one from the index, if any, and the
    // walk's) has the sums as they are now.
    QList<long double> shown;
    // Each model reset is a report being shown; it records deep's actual size whenever deep is
    // listed.
    connect(PartsOf(*m_form).reportList->model(), &QAbstractItemModel::modelReset, this, [&] {
        const int deep = rowOf("deep");
        if (deep >= 0)
            shown.append(m_form->reportRows()[deep].actualBytes());
    });
    PartsOf(*m_form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(*m_form));
    // Disconnected before shown goes out of scope, because the lambda holds it by reference.
    disconnect(PartsOf(*m_form).reportList->model(), nullptr, this, nullptr);
    QVERIFY(!shown.isEmpty());
    // deep now holds only mid/small, 100 bytes, so every report must show 100 for it and none may
    // show the 40100 from before the move.
    for (const long double actual : shown)
        QCOMPARE(actual, 100.0L);
}

void MainWindowTrashTest::undoWhileAnotherFolderIsShown()
{
    select({"big"});
    {
        ModalDriver driver({Answer(QMessageBox::Yes, nullptr)});
        press(Qt::Key_Delete);
        QTRY_VERIFY(!RowNames(m_form->reportRows()).contains("big"));
        QVERIFY(ScanDone(*m_form));
    }
    QTreeWidgetItem* bigNode = nullptr;
    // Finds big's node by its text rather than by its position.
    for (int i = 0; i < driveNode()->childCount(); ++i)
        if (driveNode()->child(i)->text(0) == QStringLiteral("big"))
            bigNode = driveNode()->child(i);
    QVERIFY(bigNode && bigNode->isHidden());

    // With deep shown, the undo must restore big without changing the folder on screen.
    m_form->selectFolderPath(m_fixture->path("deep/"));
    QTRY_VERIFY(m_form->selectedNodePath() == m_fixture->path("deep/"));
    QVERIFY(ScanDone(*m_form));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    press(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(Exists(m_fixture->path("big/data.bin")));
    QVERIFY(ScanDone(*m_form));
    QCOMPARE(RowNames(m_form->reportRows()), QStringList{"mid"}); // the folder shown is left as it is
    // The restored folder's node is shown in the tree again.
    QVERIFY(!bigNode->isHidden());
    PartsOf(*m_form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(*m_form));
    QVERIFY(RowNames(m_form->reportRows()).contains("big"));
}

void MainWindowTrashTest::sortKeepsEveryChosenRow()
{
    select({"keep.txt", "a.txt"});
    // Sorting by name reorders the rows, and the selection must follow the same entries.
    ClickColumnHeading(*m_form, NameColumn);
    QStringList chosen;
    for (const int row : PartsOf(*m_form).reportList->selectedRows())
        chosen << m_form->reportRows()[row].name();
    QCOMPARE(chosen, (QStringList{"a.txt", "keep.txt"}));
    Asked asked;
    ModalDriver driver({Answer(QMessageBox::Cancel, &asked)});
    PartsOf(*m_form).reportList->setFocus();
    press(Qt::Key_Delete);
    QTRY_VERIFY(driver.done());
    QVERIFY2(asked.text.startsWith(QStringLiteral("Move 2 entries (")), qPrintable(asked.text));
    // The confirmation lists the entries in the report's order after the sort.
    QVERIFY(asked.informative.startsWith(QStringLiteral("a.txt\nkeep.txt\n")));
}

// Runs each private slot as a test, with init and cleanup around each one and initTestCase once
// before all of them.
QTEST_MAIN(MainWindowTrashTest)
#include "tst_mainwindowtrash.moc"
