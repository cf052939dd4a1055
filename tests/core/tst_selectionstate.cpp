#include "navigation/SelectionState.h"

#include <QTest>

using Phase = SelectionState::Phase;
Q_DECLARE_METATYPE(SelectionState::Phase)

namespace {

// Two nodes of a tree and "My Computer": only their addresses count.
int driveNode = 1;
int folderNode = 2;
int rootNode = 3;
const SelectionState::Node drive = &driveNode;
const SelectionState::Node folder = &folderNode;
const SelectionState::Node root = &rootNode;

// A selection of `node` whose job is started as `generation` and reports.
SelectionState shownReport(SelectionState::Node node, quint64 generation)
{
    SelectionState state;
    state.select(node, true, false);
    state.started(generation);
    state.reported(true);
    return state;
}

} // namespace

class SelectionStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selectScansThenShows();
    void refreshKeepsTheReportOnShow_data();
    void refreshKeepsTheReportOnShow();
    void escape_data();
    void escape();
    void failureAndUnreadableFolderShowNoReport();
    void anotherSelectionMeanwhileTakesOver();
    void nodeWithoutReport();
};

void SelectionStateTest::selectScansThenShows()
{
    SelectionState state;
    QCOMPARE(state.phase(), Phase::Idle);
    QVERIFY(!state.select(drive, true, false)); // nothing on show to keep
    QCOMPARE(state.phase(), Phase::Scanning);
    QCOMPARE(state.workingNode(), drive);
    QVERIFY(!state.owns(1)); // no job yet
    state.started(1);
    QVERIFY(state.owns(1));
    QVERIFY(!state.showsReport());
    // The index's report shows first; the walk goes on.
    state.showEarly();
    QCOMPARE(state.phase(), Phase::Refreshing);
    QVERIFY(state.showsReport());
    QVERIFY(state.owns(1));
    state.reported(true);
    QCOMPARE(state.phase(), Phase::Shown);
    QCOMPARE(state.workingNode(), nullptr);
    QVERIFY(!state.owns(1)); // the job is over: a late result is not the selection's
    QCOMPARE(state.node(), drive);
}

void SelectionStateTest::refreshKeepsTheReportOnShow_data()
{
    // What was on show before F5 (or a click) on `node`.
    QTest::addColumn<int>("before"); // 0 a report, 1 cancelled scan, 2 unreadable, 3 refresh cancelled
    QTest::addColumn<bool>("sameNode");
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<bool>("keeps");
    QTest::newRow("F5 on the shown report") << 0 << true << true << true;
    QTest::newRow("click on the shown node") << 0 << true << false << false;
    QTest::newRow("F5 on another node") << 0 << false << true << false;
    QTest::newRow("F5 after a cancelled scan") << 1 << true << true << false;
    QTest::newRow("F5 on an unreadable folder") << 2 << true << true << false;
    QTest::newRow("F5 after a cancelled refresh") << 3 << true << true << true;
}

void SelectionStateTest::refreshKeepsTheReportOnShow()
{
    QFETCH(int, before);
    QFETCH(bool, sameNode);
    QFETCH(bool, refresh);
    QFETCH(bool, keeps);
    SelectionState state;
    state.select(folder, true, false);
    state.started(1);
    if (before == 0)
        state.reported(true);
    else if (before == 1)
        state.cancel();
    else if (before == 2)
        state.reported(false);
    else {
        state.reported(true);
        state.select(folder, true, true);
        state.started(2);
        state.cancel();
    }
    QCOMPARE(state.select(sameNode ? folder : drive, true, refresh), keeps);
    QCOMPARE(state.phase(), keeps ? Phase::Refreshing : Phase::Scanning);
    QCOMPARE(state.showsReport(), keeps);
}

void SelectionStateTest::escape_data()
{
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<bool>("early");  // the index's report was shown first
    QTest::addColumn<bool>("keeps");
    QTest::addColumn<Phase>("after");
    QTest::newRow("first scan") << false << false << false << Phase::Cancelled;
    QTest::newRow("refresh") << true << false << true << Phase::RefreshCancelled;
    QTest::newRow("walk after the index's report") << false << true << true << Phase::RefreshCancelled;
}

void SelectionStateTest::escape()
{
    QFETCH(bool, refresh);
    QFETCH(bool, early);
    QFETCH(bool, keeps);
    QFETCH(Phase, after);
    SelectionState state = shownReport(folder, 1);
    state.select(folder, true, refresh);
    state.started(2);
    if (early)
        state.showEarly();
    QCOMPARE(state.cancel(), keeps);
    QCOMPARE(state.phase(), after);
    QVERIFY(!state.working());
    QVERIFY(!state.owns(2)); // what the stopped job still delivers is dropped
    // Esc again, with nothing running, changes nothing.
    QCOMPARE(state.cancel(), keeps);
    QCOMPARE(state.phase(), after);
    // A late report of the stopped job does not bring it back.
    state.reported(true);
    QCOMPARE(state.phase(), after);
}

void SelectionStateTest::failureAndUnreadableFolderShowNoReport()
{
    SelectionState failed = shownReport(folder, 1);
    failed.select(folder, true, true);
    failed.started(2);
    failed.fail();
    QCOMPARE(failed.phase(), Phase::Failed);
    QVERIFY(!failed.showsReport());
    QVERIFY(!failed.owns(2));

    // The folder vanished between the report and the refresh.
    SelectionState vanished = shownReport(folder, 1);
    QVERIFY(vanished.select(folder, true, true));
    vanished.started(2);
    vanished.reported(false);
    QCOMPARE(vanished.phase(), Phase::Unreadable);
    QVERIFY(!vanished.showsReport());
    QCOMPARE(vanished.cancel(), false);
}

void SelectionStateTest::anotherSelectionMeanwhileTakesOver()
{
    SelectionState state;
    state.select(drive, true, false);
    state.started(1);
    state.select(folder, true, false);
    QVERIFY(!state.owns(1)); // the drive's job is not the folder's
    state.started(2);
    QVERIFY(!state.owns(1));
    QVERIFY(state.owns(2));
    QCOMPARE(state.workingNode(), folder);
    state.reported(true);
    QCOMPARE(state.phase(), Phase::Shown);
    QCOMPARE(state.node(), folder);
}

void SelectionStateTest::nodeWithoutReport()
{
    SelectionState state = shownReport(drive, 1);
    QVERIFY(!state.select(root, false, true));
    QCOMPARE(state.phase(), Phase::Idle);
    QVERIFY(!state.working());
    QVERIFY(!state.showsReport());
    QCOMPARE(state.node(), root);
    QVERIFY(!state.cancel());
    QVERIFY(!state.select(nullptr, true, false));
    QCOMPARE(state.phase(), Phase::Idle);
    QCOMPARE(state.node(), nullptr);
}

QTEST_GUILESS_MAIN(SelectionStateTest)
#include "tst_selectionstate.moc"
