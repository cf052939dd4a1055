// The work behind the tree's selection, without a window: what each choice,
// refresh and Esc runs on real folders, and what the controller says the
// window should show, in order.

#include "selection/SelectionController.h"

#include "exchange/ImportedScan.h"
#include "jobs/ScanJob.h"
#include "scan/FolderScan.h"
#include "scan/index/ScanIndex.h"
#include "support/Fixture.h"
#include "support/SmallExport.h"

#include <QProcess>
#include <QSemaphore>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

using Phase = SelectionState::Phase;

namespace {

// Nodes of a tree: only their addresses count.
int driveNode = 1;
int folderNode = 2;
int otherNode = 3;
int rootNode = 4;
const SelectionController::Node drive = &driveNode;
const SelectionController::Node folder = &folderNode;
const SelectionController::Node other = &otherNode;
const SelectionController::Node root = &rootNode;

SelectionRequest FolderRequest(const QByteArray& path, int level = 2)
{
    SelectionRequest request;
    request.kind = SelectionRequest::Folder;
    request.scan.level = level;
    request.scan.loadSubfolders = true;
    request.scan.request.path = path;
    request.scan.request.isDriveRoot = level == 1;
    request.scan.unit = DisplayUnit::kilobytes();
    request.scan.sort = SortState{};
    request.scan.locale = QLocale::c();
    return request;
}

QString Names(const ScanResult& result)
{
    QStringList names;
    for (const ReportRow& row : result.rows)
        names << QString::fromUtf8(row.rawName);
    names.sort();
    return names.join(QLatin1Char(','));
}

// What the controller says, in order, as short texts. The walk's progress
// ("Scanning ...") comes as often as the walk gets on, so it is left out.
class Seen {
public:
    explicit Seen(SelectionController& controller)
    {
        QObject::connect(&controller, &SelectionController::busyChanged, [this](bool busy) {
            events << (busy ? QStringLiteral("busy") : QStringLiteral("idle"));
        });
        QObject::connect(&controller, &SelectionController::statusText, [this](const QString& text) {
            if (!text.startsWith(QLatin1String("Scanning ")))
                events << QStringLiteral("status:") + text;
        });
        QObject::connect(&controller, &SelectionController::reportGone, [this] { events << QStringLiteral("gone"); });
        QObject::connect(&controller, &SelectionController::driveFound, [this](const DriveFound& found) {
            events << QStringLiteral("drive");
            drive = found;
        });
        QObject::connect(&controller, &SelectionController::subfoldersListed,
                         [this](SelectionController::Node node, const QVector<QByteArray>& names) {
                             QStringList list;
                             for (const QByteArray& name : names)
                                 list << QString::fromUtf8(name);
                             events << QStringLiteral("subfolders:") + list.join(QLatin1Char(','));
                             listedFor = node;
                         });
        QObject::connect(&controller, &SelectionController::earlyReport,
                         [this](const ScanResult& result) { events << QStringLiteral("early:") + Names(result); });
        QObject::connect(&controller, &SelectionController::report, [this](const ScanResult& result, bool replaces) {
            events << QStringLiteral("report:") + Names(result) + (replaces ? QStringLiteral(" replacing") : QString());
            last = result;
        });
        QObject::connect(&controller, &SelectionController::cannotRead,
                         [this](const QString& text, const UnreadFolders& marked) {
                             events << QStringLiteral("cannot read:") + text;
                             unread = marked;
                         });
        QObject::connect(&controller, &SelectionController::cancelled, [this](bool keeps, const QString& text) {
            events << QStringLiteral("cancelled:") + text + (keeps ? QStringLiteral(" keeping") : QString());
        });
        QObject::connect(&controller, &SelectionController::failed,
                         [this](const QString& text) { events << QStringLiteral("failed:") + text; });
    }

    QStringList take()
    {
        QStringList taken;
        taken.swap(events);
        return taken;
    }

    QStringList events;
    DriveFound drive;
    SelectionController::Node listedFor = nullptr;
    ScanResult last;
    UnreadFolders unread;
};

// Holds walks at their start (the controller's walkStarting) until opened, so a
// test decides when a walk goes on. Shared with the job threads, which may
// outlive it: they are let go when it goes.
class WalkGate {
public:
    ~WalkGate() { open(); }
    std::function<void()> hook() const
    {
        return [state = m_state] {
            state->arrived.release();
            state->go.acquire();
            state->go.release();
        };
    }
    // Events run until a walk has come to the gate, and what its job sent
    // before it (queued by then) has arrived.
    bool waitArrival() const
    {
        if (!QTest::qWaitFor([this] { return m_state->arrived.tryAcquire(); }, 30000))
            return false;
        QTest::qWait(20);
        return true;
    }
    void open()
    {
        if (!m_opened) {
            m_opened = true;
            m_state->go.release();
        }
    }

private:
    struct State {
        QSemaphore arrived;
        QSemaphore go;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    bool m_opened = false;
};

bool Idle(const SelectionController& controller)
{
    return QTest::qWaitFor([&controller] { return !controller.isBusy(); }, 30000);
}

// Lets every job thread end and what they still sent arrive.
bool JobsEnded()
{
    const bool ended = ScanJob::waitForJobs(30000);
    QTest::qWait(50);
    return ended;
}

} // namespace

class SelectionControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void selectShowsTheReport();
    void nodeWithoutReport();
    void refreshKeepsTheReportUntilTheNewOne();
    void escape_data();
    void escape();
    void escapeWithoutWork();
    void failure();
    void reportThatCannotBeShown();
    void closingStopsQuietly();
    void anotherSelectionMeanwhile();
    void folderThatCannotBeRead_data();
    void folderThatCannotBeRead();
    void indexReportThenWalk();
    void folderOfAnExport();
};

void SelectionControllerTest::cleanup()
{
    QVERIFY(JobsEnded());
}

void SelectionControllerTest::selectShowsTheReport()
{
    Fixture fx;
    fx.mkdir("b");
    fx.file("b/inner", 5000);
    fx.mkdir("a");
    fx.file("top", 3000);
    SelectionController controller(std::make_shared<ScanIndex>(1 << 20));
    Seen seen(controller);

    controller.select(folder, FolderRequest(fx.root()));
    QCOMPARE(controller.state().phase(), Phase::Scanning);
    QCOMPARE(controller.path(), fx.root());
    QVERIFY(controller.isBusy());
    QVERIFY(Idle(controller));
    QCOMPARE(seen.take(), (QStringList{"gone", "busy", "drive", "subfolders:a,b", "idle", "report:a,b,top"}));
    QCOMPARE(seen.listedFor, folder);
    QVERIFY(seen.drive.available);
    QVERIFY(seen.drive.geometry.clusterSize > 0);
    QCOMPARE(controller.state().phase(), Phase::Shown);
    QCOMPARE(controller.state().node(), folder);
    QVERIFY(seen.last.summaryLine.startsWith(QLatin1String("3 items in ")));

    // A drive clears the status line at once: the line said the last folder's
    // summary. The index knows the folder now: its report shows before the walk's.
    controller.select(drive, FolderRequest(fx.root(), 1));
    QVERIFY(Idle(controller));
    QCOMPARE(seen.take(), (QStringList{"gone", "status:", "busy", "drive", "subfolders:a,b", "early:a,b,top", "idle",
                                       "report:a,b,top replacing"}));
}

void SelectionControllerTest::nodeWithoutReport()
{
    Fixture fx;
    fx.file("top", 3000);
    SelectionController controller(nullptr);
    Seen seen(controller);
    controller.select(folder, FolderRequest(fx.root()));
    QVERIFY(Idle(controller));
    seen.take();

    // "My Computer": the report and its summary go.
    controller.select(root, SelectionRequest{});
    QCOMPARE(seen.take(), (QStringList{"gone", "status:"}));
    QCOMPARE(controller.state().phase(), Phase::Idle);
    QVERIFY(!controller.isBusy());
    // No node at all (the tree built afresh): nothing to say.
    controller.select(nullptr, SelectionRequest{});
    QCOMPARE(seen.take(), QStringList{});

    // Chosen while a scan goes on: the scan stops and says nothing more.
    WalkGate gate;
    controller.walkStarting = gate.hook();
    controller.select(folder, FolderRequest(fx.root()));
    QVERIFY(gate.waitArrival());
    controller.select(root, SelectionRequest{});
    gate.open();
    QVERIFY(JobsEnded());
    QCOMPARE(seen.take(), (QStringList{"gone", "busy", "drive", "subfolders:", "idle", "gone", "status:"}));
    QCOMPARE(controller.state().phase(), Phase::Idle);
}

void SelectionControllerTest::refreshKeepsTheReportUntilTheNewOne()
{
    Fixture fx;
    fx.mkdir("a");
    fx.file("top", 3000);
    SelectionController controller(std::make_shared<ScanIndex>(1 << 20));
    Seen seen(controller);
    controller.select(folder, FolderRequest(fx.root()));
    QVERIFY(Idle(controller));
    seen.take();

    WalkGate gate;
    controller.walkStarting = gate.hook();
    controller.refresh(folder, FolderRequest(fx.root()));
    QVERIFY(gate.waitArrival());
    // The report on show stays: nothing said it went, the line says why it may change.
    QCOMPARE(seen.take(), (QStringList{"status:Refreshing report...", "busy", "drive", "subfolders:a"}));
    QCOMPARE(controller.state().phase(), Phase::Refreshing);
    QVERIFY(controller.state().showsReport());

    fx.file("new", 1000);
    gate.open();
    QVERIFY(Idle(controller));
    QCOMPARE(seen.take(), (QStringList{"idle", "report:a,new,top replacing"}));
    QCOMPARE(controller.state().phase(), Phase::Shown);

    // A click on the shown node is no refresh: its rows go while it is scanned again.
    controller.walkStarting = {};
    controller.select(folder, FolderRequest(fx.root()));
    QVERIFY(Idle(controller));
    QCOMPARE(seen.take().front(), QStringLiteral("gone"));
}

void SelectionControllerTest::escape_data()
{
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<QStringList>("afterEscape");
    QTest::addColumn<int>("phase");
    QTest::newRow("first scan") << false << QStringList{"idle", "cancelled:Scan cancelled"}
                                << int(Phase::Cancelled);
    QTest::newRow("refresh") << true << QStringList{"idle", "cancelled:Refresh cancelled keeping"}
                             << int(Phase::RefreshCancelled);
}

void SelectionControllerTest::escape()
{
    QFETCH(bool, refresh);
    QFETCH(QStringList, afterEscape);
    QFETCH(int, phase);
    Fixture fx;
    fx.file("top", 3000);
    SelectionController controller(std::make_shared<ScanIndex>(1 << 20));
    Seen seen(controller);
    if (refresh) {
        controller.select(folder, FolderRequest(fx.root()));
        QVERIFY(Idle(controller));
    }
    seen.take();

    WalkGate gate;
    controller.walkStarting = gate.hook();
    if (refresh)
        controller.refresh(folder, FolderRequest(fx.root()));
    else
        controller.select(folder, FolderRequest(fx.root()));
    QVERIFY(gate.waitArrival());
    seen.take();
    QVERIFY(controller.cancel());
    QCOMPARE(seen.take(), afterEscape);
    QCOMPARE(int(controller.state().phase()), phase);
    QVERIFY(!controller.isBusy());

    // The stopped walk goes on to its end unheard.
    gate.open();
    QVERIFY(JobsEnded());
    QCOMPARE(seen.take(), QStringList{});
    QCOMPARE(int(controller.state().phase()), phase);
}

void SelectionControllerTest::escapeWithoutWork()
{
    Fixture fx;
    SelectionController controller(nullptr);
    Seen seen(controller);
    QVERIFY(!controller.cancel());
    controller.select(folder, FolderRequest(fx.root()));
    QVERIFY(Idle(controller));
    seen.take();
    // Esc after the report came changes nothing.
    QVERIFY(!controller.cancel());
    QCOMPARE(seen.take(), QStringList{});
    QCOMPARE(controller.state().phase(), Phase::Shown);
}

void SelectionControllerTest::failure()
{
    Fixture fx;
    fx.file("top", 3000);
    SelectionController controller(nullptr);
    Seen seen(controller);
    controller.walkStarting = [] { throw std::runtime_error("the disk went away"); };
    controller.select(folder, FolderRequest(fx.root()));
    QVERIFY(Idle(controller));
    const QString path = DisplayPath(fx.root());
    QCOMPARE(seen.take(), (QStringList{"gone", "busy", "drive", "subfolders:", "idle",
                                       "failed:The scan of " + path + " was stopped: the disk went away"}));
    QCOMPARE(controller.state().phase(), Phase::Failed);
    QVERIFY(!controller.state().showsReport());
}

void SelectionControllerTest::reportThatCannotBeShown()
{
    // The window runs out of memory showing the rows: no exception leaves the
    // handler of the job's result, and the selection ends as failed, not shown.
    Fixture fx;
    fx.file("top", 3000);
    SelectionController controller(nullptr);
    Seen seen(controller);
    bool thrown = false;
    QObject::connect(&controller, &SelectionController::report, [&thrown] {
        if (!thrown) {
            thrown = true;
            throw std::bad_alloc();
        }
    });
    controller.select(folder, FolderRequest(fx.root()));
    QVERIFY(Idle(controller));
    QVERIFY(thrown);
    const QString path = DisplayPath(fx.root());
    QCOMPARE(seen.take(), (QStringList{"gone", "busy", "drive", "subfolders:", "idle", "report:top",
                                       "failed:Not enough memory to scan " + path + ". The scan was stopped."}));
    QCOMPARE(controller.state().phase(), Phase::Failed);
    QVERIFY(!controller.state().showsReport());
}

void SelectionControllerTest::closingStopsQuietly()
{
    Fixture fx;
    fx.file("top", 3000);
    SelectionController controller(nullptr);
    Seen seen(controller);
    WalkGate gate;
    controller.walkStarting = gate.hook();
    controller.select(folder, FolderRequest(fx.root()));
    QVERIFY(gate.waitArrival());
    seen.take();
    // The window closes: the busy cursor goes, and nothing else is said.
    controller.stop();
    QVERIFY(!controller.isBusy());
    QCOMPARE(seen.take(), QStringList{"idle"});
    gate.open();
    QVERIFY(JobsEnded());
    QCOMPARE(seen.take(), QStringList{});
}

void SelectionControllerTest::anotherSelectionMeanwhile()
{
    Fixture fx;
    fx.mkdir("first");
    fx.file("first/one", 1000);
    fx.mkdir("second");
    fx.file("second/two", 2000);
    SelectionController controller(std::make_shared<ScanIndex>(1 << 20));
    Seen seen(controller);

    WalkGate gate;
    controller.walkStarting = gate.hook(); // holds the first walk only
    controller.select(folder, FolderRequest(fx.path("first/")));
    QVERIFY(gate.waitArrival());
    controller.walkStarting = {};
    controller.select(other, FolderRequest(fx.path("second/")));
    QVERIFY(Idle(controller));
    // The first walk ends after the second: what it found reaches no one.
    gate.open();
    QVERIFY(JobsEnded());
    // Busy from the first choice to the second's report, which is the only one.
    QCOMPARE(seen.take(), (QStringList{"gone", "busy", "drive", "subfolders:", "gone", "drive", "subfolders:", "idle",
                                       "report:two"}));
    QCOMPARE(controller.state().node(), other);
    QCOMPARE(controller.state().phase(), Phase::Shown);
    QCOMPARE(controller.path(), fx.path("second/"));
}

void SelectionControllerTest::folderThatCannotBeRead_data()
{
    QTest::addColumn<bool>("vanished");
    QTest::addColumn<int>("error");
    QTest::newRow("vanished") << true << ENOENT;
    QTest::newRow("no permission") << false << EACCES;
}

void SelectionControllerTest::folderThatCannotBeRead()
{
    QFETCH(bool, vanished);
    QFETCH(int, error);
    // Root reads every folder: the mode bites only once that is given up.
    if (!vanished && !DropPermissionOverride())
        QSKIP("this process reads past permissions: a folder of mode 000 is read like any other");
    Fixture fx;
    fx.mkdir("sealed");
    fx.file("sealed/secret", 100000);
    if (vanished)
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QString::fromUtf8(fx.path("sealed"))});
    else
        fx.chmod("sealed", 0);

    SelectionController controller(std::make_shared<ScanIndex>(1 << 20));
    Seen seen(controller);
    controller.select(folder, FolderRequest(fx.path("sealed/")));
    QVERIFY(Idle(controller));
    const QString text = "cannot read '" + QString::fromUtf8(fx.path("sealed")) + "': " +
                         QString::fromLocal8Bit(std::strerror(error));
    QCOMPARE(seen.take(), (QStringList{"gone", "busy", "drive", "subfolders:", "idle", "cannot read:" + text}));
    QCOMPARE(seen.unread.count, uint64_t(1));
    QCOMPARE(seen.unread.first.front().error, error);
    QCOMPARE(controller.state().phase(), Phase::Unreadable);
    QVERIFY(!controller.state().showsReport());
    // A refresh of it keeps nothing: there is no report to keep.
    controller.refresh(folder, FolderRequest(fx.path("sealed/")));
    QVERIFY(Idle(controller));
    QCOMPARE(seen.take().front(), QStringLiteral("gone"));
    if (!vanished)
        fx.chmod("sealed", 0755);
}

void SelectionControllerTest::indexReportThenWalk()
{
    Fixture fx;
    fx.mkdir("a");
    fx.file("a/inside", 4000);
    fx.file("top", 3000);
    SelectionController controller(std::make_shared<ScanIndex>(1 << 20));
    Seen seen(controller);
    controller.select(folder, FolderRequest(fx.root())); // the walk fills the index
    QVERIFY(Idle(controller));
    controller.select(root, SelectionRequest{});
    seen.take();

    WalkGate gate;
    controller.walkStarting = gate.hook();
    controller.select(folder, FolderRequest(fx.root()));
    QVERIFY(gate.waitArrival());
    QVERIFY(QTest::qWaitFor([&] { return seen.events.contains(QStringLiteral("early:a,top")); }, 30000));
    QCOMPARE(seen.take(), (QStringList{"gone", "busy", "drive", "subfolders:a", "early:a,top"}));
    // The index's report shows while the walk goes on, as a refresh of it.
    QCOMPARE(controller.state().phase(), Phase::Refreshing);
    fx.file("later", 1000);
    gate.open();
    QVERIFY(Idle(controller));
    QCOMPARE(seen.take(), (QStringList{"idle", "report:a,later,top replacing"}));

    // Esc while the walk refreshes the index's report keeps that report.
    WalkGate second;
    controller.walkStarting = second.hook();
    controller.select(root, SelectionRequest{});
    controller.select(folder, FolderRequest(fx.root()));
    QVERIFY(second.waitArrival());
    QVERIFY(QTest::qWaitFor([&] { return seen.events.contains(QStringLiteral("early:a,later,top")); }, 30000));
    seen.take();
    QVERIFY(controller.cancel());
    QCOMPARE(seen.take(), (QStringList{"idle", "cancelled:Refresh cancelled keeping"}));
}

void SelectionControllerTest::folderOfAnExport()
{
    Fixture fx;
    fx.write("scan.json", smallExportText);
    QString error;
    std::optional<ImportedScan> opened = ImportedScan::open(fx.path("scan.json"), std::nullopt, error);
    QVERIFY2(opened, qPrintable(error));
    auto scan = std::make_shared<const ImportedScan>(std::move(*opened));

    SelectionController controller(nullptr);
    Seen seen(controller);
    SelectionRequest request;
    request.kind = SelectionRequest::ImportedFolder;
    request.import = scan;
    request.scan.request.path = "/srv/data/photos/";
    request.scan.request.options.filesFolder = true;
    request.scan.unit = DisplayUnit::kilobytes();
    request.scan.locale = QLocale::c();
    controller.select(folder, request);
    QCOMPARE(controller.state().phase(), Phase::Scanning);
    QVERIFY(Idle(controller));
    // Listed from the export, no walk: no drive, no busy cursor, no sub-folders.
    QCOMPARE(seen.take(), (QStringList{"gone", "report:(Files),2001"}));
    QCOMPARE(controller.state().phase(), Phase::Shown);
    QVERIFY(seen.last.summaryLine.contains(QLatin1String("/srv/data/photos")));

    // Another choice while it is listed: its result reaches no one.
    controller.select(other, request);
    controller.select(root, SelectionRequest{});
    QVERIFY(Idle(controller));
    QVERIFY(JobsEnded());
    QCOMPARE(seen.take(), (QStringList{"gone", "gone", "status:"}));

    // An export's folder that no longer has its export is no report.
    request.import.reset();
    controller.select(other, request);
    QCOMPARE(controller.state().phase(), Phase::Idle);
}

QTEST_GUILESS_MAIN(SelectionControllerTest)
#include "tst_selectioncontroller.moc"
