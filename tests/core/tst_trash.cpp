/*
 * Exercises the trash and delete actions on real files in a temporary fixture. PlanTrash checks
 * the chosen entries against the disk, and a plan with any refusal moves and deletes nothing.
 * MoveToTrash renames entries into the home trash and returns a batch, RestoreFromTrash puts a
 * batch back, and DeleteForever removes entries outright. Each test builds a TrashFixture, which
 * points HOME and XDG_DATA_HOME into the fixture so the trash lives there. Candidates carry the
 * inode and mode seen at scan time, and both the plan and the move compare these with the disk to
 * catch entries replaced in between.
 */
#include "format/LocaleFormat.h"
#include "report/FolderReport.h"
#include "report/ReportRecount.h"
#include "report/SameRows.h"
#include "trash/TrashMover.h"
#include "trash/TrashPlan.h"
#include "trash/TrashText.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// A home folder and its trash inside the fixture, beside the scanned folder
// "scan/": the trash Qt picks for the fixture's entries is the home trash, on
// the same file system, and the user's own trash is never touched.
struct TrashFixture {
    Fixture fixture;
    // This path is passed as the home to requests and moves, and the trash paths below are built
    // on it.
    QByteArray home;
    // It is requested with a trailing slash, so entry names append to it directly, as in scan +
    // "a".
    QByteArray scan;

    // The home/.local/share folders exist before the environment points at them. setenv with
    // overwrite 1 replaces this process's values, so trash lookups from here on use the fixture's
    // home.
    TrashFixture()
    {
        fixture.mkdir("home");
        fixture.mkdir("home/.local");
        fixture.mkdir("home/.local/share");
        fixture.mkdir("scan");
        home = fixture.path("home");
        scan = fixture.path("scan/");
        ::setenv("HOME", home.constData(), 1);
        ::setenv("XDG_DATA_HOME", fixture.path("home/.local/share").constData(), 1);
    }
    // Trashed entries land under files/ and their records under info/, in the XDG trash layout
    // below the data home.
    QByteArray trashFiles() const { return home + "/.local/share/Trash/files"; }
    QByteArray trashInfo() const { return home + "/.local/share/Trash/info"; }
    // Entries in the trash now.
    int trashed() const
    {
        // Hidden and System are included, so dot files and special files in the trash are counted
        // too.
        return static_cast<int>(QDir(QFile::decodeName(trashFiles())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size());
    }

    // The entries of `folder` (relative, ending in "/") named, as its scan saw them.
    std::vector<TrashCandidate> chosen(const QByteArray& folder, const QList<QByteArray>& names) const
    {
        ScanRequest request;
        request.path = fixture.path(folder);
        // The folder is listed as a scan would list it, so each candidate carries the mode, inode
        // and allocated size the scan saw.
        const FolderListing listing = ListFolder(request);
        std::vector<TrashCandidate> found;
        // Results follow the order of names, not of the listing. A name missing from the listing
        // adds nothing.
        for (const QByteArray& name : names) {
            for (const FolderEntry& entry : listing.entries) {
                if (entry.name == name)
                    found.push_back({request.path, entry.name, entry.mode, entry.inode, entry.sums.allocated});
            }
        }
        return found;
    }
    TrashRequest request(const QList<QByteArray>& names) const
    {
        // The request is for named entries of scan/, with the fixture's home and the scanned
        // folder filled in.
        TrashRequest r;
        r.scannedFolder = scan;
        r.home = home;
        r.entries = chosen("scan/", names);
        return r;
    }
};

bool Exists(const QByteArray& path)
{
    // lstat is used, so a symbolic link is never followed and counts as existing even when its
    // target is gone.
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

ino_t Inode(const QByteArray& path)
{
    // A missing path gives 0, and the identity-not-known case shows that a candidate with inode 0
    // is refused as changed.
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 ? st.st_ino : 0;
}

QList<QByteArray> Refused(const TrashPlan& plan)
{
    QList<QByteArray> paths;
    for (const TrashProblem& problem : plan.refusals)
        paths.append(problem.path);
    return paths;
}

} // namespace

class TrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moveAndUndo();
    void undoLeavesWhatTookTheName();
    void refusals();
    void mountPointRefused();
    void entryReplacedAfterThePlanStays();
    void deleteForeverFollowsNoLink();
    void reportAfterMoveIsAFreshScans();
    void confirmationListsTwentyNames();
};

void TrashTest::moveAndUndo()
{
    TrashFixture t;
    t.fixture.mkdir("scan/a");
    t.fixture.file("scan/a/inner", 3000);
    t.fixture.file("scan/f.txt", 100);
    t.fixture.file("scan/keep", 10);
    // The inode is recorded before the move, to compare after both the move and the undo.
    const ino_t folderInode = Inode(t.scan + "a");

    const TrashPlan plan = PlanTrash(t.request({"a", "f.txt"}));
    QVERIFY2(plan.accepted(), qPrintable(plan.refusals.empty() ? QString() : plan.refusals.front().message));
    QCOMPARE(plan.entries.size(), size_t(2));
    // The allocated total covers at least the two files' sizes, 3000 + 100 bytes.
    QVERIFY(plan.allocated >= 3100);

    const TrashOutcome moved = MoveToTrash(plan, t.home);
    QVERIFY(moved.failures.empty());
    QCOMPARE(moved.batch.entries.size(), size_t(2));
    QVERIFY(!Exists(t.scan + "a") && !Exists(t.scan + "f.txt"));
    QVERIFY(Exists(t.scan + "keep"));
    QCOMPARE(t.trashed(), 2);
    for (const TrashedEntry& e : moved.batch.entries) {
        QVERIFY2(e.inTrash.startsWith(t.trashFiles() + '/'), e.inTrash.constData());
        QFile info(QFile::decodeName(e.infoFile));
        QVERIFY2(info.open(QIODevice::ReadOnly), e.infoFile.constData());
        // The info file records the original path percent-encoded, with / left as is.
        QVERIFY(info.readAll().contains("Path=" + QUrl::toPercentEncoding(QFile::decodeName(e.entry.path()), "/")));
    }
    QCOMPARE(Inode(moved.batch.entries.front().inTrash), folderInode); // renamed, not copied

    // Restoring renames each entry back and removes its info file, which leaves the trash empty.
    const TrashOutcome back = RestoreFromTrash(moved.batch);
    QVERIFY(back.failures.empty());
    QCOMPARE(back.done.size(), size_t(2));
    QCOMPARE(Inode(t.scan + "a"), folderInode);
    QVERIFY(Exists(t.scan + "a/inner") && Exists(t.scan + "f.txt"));
    QCOMPARE(t.trashed(), 0);
    for (const TrashedEntry& e : moved.batch.entries)
        QVERIFY(!Exists(e.infoFile));
}

void TrashTest::undoLeavesWhatTookTheName()
{
    TrashFixture t;
    t.fixture.write("scan/f", "old");
    t.fixture.write("scan/g", "g");
    const TrashOutcome moved = MoveToTrash(PlanTrash(t.request({"f", "g"})), t.home);
    QCOMPARE(moved.batch.entries.size(), size_t(2));
    // A new f takes the name after the move, so restoring the old f must not overwrite it.
    t.fixture.write("scan/f", "new");

    const TrashOutcome back = RestoreFromTrash(moved.batch);
    QCOMPARE(back.done.size(), size_t(1));
    QCOMPARE(back.done.front().name, QByteArray("g"));
    QCOMPARE(back.failures.size(), size_t(1));
    QVERIFY2(back.failures.front().message.contains(QStringLiteral("something else has its name")),
             qPrintable(back.failures.front().message));
    // The entry that failed stays in left, with its file in the trash and its info file still in
    // place, so a later restore can try again.
    QCOMPARE(back.left.entries.size(), size_t(1));
    QVERIFY(Exists(back.left.entries.front().inTrash) && Exists(back.left.entries.front().infoFile));
    QFile kept(QFile::decodeName(t.scan + "f"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("new"));
}

void TrashTest::refusals()
{
    // Each case chooses entries of a fresh fixture, then may change the disk
    // between the scan and the plan.
    struct Case {
        const char* label;
        // This builds the request from the fresh fixture, and it may change the disk after the
        // entries are chosen.
        std::function<TrashRequest(TrashFixture&)> request;
        // This is the kind expected on the problem whose path matches refused.
        TrashRefusal refusal;
        QByteArray refused; // relative to the fixture's root
    };
    auto replaceWith = [](TrashFixture& t, bool folder) {
        // Made before the old one goes, so that it cannot take the old inode.
        if (folder)
            t.fixture.mkdir("scan/f.new");
        else
            t.fixture.write("scan/f.new", "other");
        // rename cannot put a folder over a file, so for a folder the old file is unlinked first.
        // A file replaces a file in a single rename.
        if (folder)
            ::unlink(t.fixture.path("scan/f").constData());
        ::rename(t.fixture.path("scan/f.new").constData(), t.fixture.path("scan/f").constData());
    };
    // The scanned folder and home are chosen as entries of the fixture root. The folder holding
    // home is the fixture root itself, and an empty refused path stands for that root.
    const std::vector<Case> cases = {
        {"imported", [](TrashFixture& t) { TrashRequest r = t.request({"f"}); r.imported = true; return r; },
         TrashRefusal::imported, "scan/f"},
        {"scanned folder", [](TrashFixture& t) { TrashRequest r = t.request({}); r.entries = t.chosen("", {"scan"}); return r; },
         TrashRefusal::scannedFolder, "scan"},
        {"home folder", [](TrashFixture& t) { TrashRequest r = t.request({}); r.entries = t.chosen("", {"home"}); return r; },
         TrashRefusal::home, "home"},
        {"folder holding home", [](TrashFixture& t) {
             TrashRequest r = t.request({});
             // root() ends in a slash, which is cut off so that the path splits at its last slash
             // into parent folder and name.
             const QByteArray root = t.fixture.root().chopped(1);
             const qsizetype slash = root.lastIndexOf('/');
             struct stat st {};
             ::lstat(root.constData(), &st);
             // Mode and inode come from the live root, as a scan would report them.
             r.entries.push_back({root.left(slash + 1), root.mid(slash + 1), st.st_mode, st.st_ino, 0});
             return r;
         }, TrashRefusal::home, ""},
        {"entry with its folder", [](TrashFixture& t) {
             TrashRequest r = t.request({"d"});
             const std::vector<TrashCandidate> inner = t.chosen("scan/d/", {"inner"});
             // inner goes ahead of its folder d in the list, and the refusal falls on inner, the
             // entry that lies inside another chosen entry.
             r.entries.insert(r.entries.begin(), inner.begin(), inner.end());
             return r;
         }, TrashRefusal::nested, "scan/d/inner"},
        {"file replaced by a file", [&](TrashFixture& t) { TrashRequest r = t.request({"g", "f"}); replaceWith(t, false); return r; },
         TrashRefusal::changed, "scan/f"},
        {"file replaced by a folder", [&](TrashFixture& t) { TrashRequest r = t.request({"f"}); replaceWith(t, true); return r; },
         TrashRefusal::changed, "scan/f"},
        {"gone", [](TrashFixture& t) { TrashRequest r = t.request({"f"}); ::unlink(t.fixture.path("scan/f").constData()); return r; },
         TrashRefusal::gone, "scan/f"},
        {"identity not known", [](TrashFixture& t) { TrashRequest r = t.request({"f"}); r.entries.front().inode = 0; return r; },
         TrashRefusal::changed, "scan/f"},
        {"name the trash cannot take", [](TrashFixture& t) { t.fixture.write("scan/\xff", "x"); return t.request({"\xff"}); },
         TrashRefusal::badName, "scan/\xff"},
    };
    // Each case starts from a fresh fixture holding f, g and d/inner, so what one case changes on
    // disk cannot affect the next.
    for (const Case& c : cases) {
        TrashFixture t;
        t.fixture.write("scan/f", "f");
        t.fixture.write("scan/g", "g");
        t.fixture.mkdir("scan/d");
        t.fixture.write("scan/d/inner", "inner");
        const TrashRequest request = c.request(t);
        // A request with no entries could be refused for another reason, so each case must have
        // chosen something.
        QVERIFY2(!request.entries.empty(), c.label);
        const TrashPlan plan = PlanTrash(request);
        QVERIFY2(!plan.accepted(), c.label);
        // An empty refused path means the fixture root, whose path is taken without its trailing
        // slash.
        const QByteArray refused = c.refused.isEmpty() ? t.fixture.root().chopped(1) : t.fixture.path(c.refused);
        // The plan may list other refusals too. Only the one for the expected path must carry the
        // expected kind and a message.
        const auto found = std::find_if(plan.refusals.begin(), plan.refusals.end(),
                                        [&](const TrashProblem& p) { return p.path == refused; });
        QVERIFY2(found != plan.refusals.end(), c.label);
        QVERIFY2(found->refusal == c.refusal, qPrintable(QString::fromLatin1(c.label) + QStringLiteral(": ") + found->message));
        QVERIFY2(!found->message.isEmpty(), c.label);

        // A refused plan moves and deletes nothing, not even the entries that passed.
        QVERIFY(MoveToTrash(plan, t.home).done.empty());
        QVERIFY(DeleteForever(plan, t.home).done.empty());
        // Entries that passed, such as g, are still in place, home is untouched, and the trash
        // stays empty.
        QVERIFY2(Exists(t.scan + "g") && Exists(t.scan + "d/inner") && Exists(t.home), c.label);
        QCOMPARE(t.trashed(), 0);
    }
}

void TrashTest::mountPointRefused()
{
    TrashFixture t;
    struct stat root {}, proc {};
    // The test is skipped unless /proc is on a different device from /, which makes it a mount
    // point for the test to use.
    if (::lstat("/", &root) != 0 || ::lstat("/proc", &proc) != 0 || root.st_dev == proc.st_dev)
        QSKIP("no file system mounted on /proc here");
    TrashRequest request = t.request({});
    // The request holds only /proc, so exactly one refusal is expected, with a message that names
    // the path.
    request.entries.push_back({"/", "proc", proc.st_mode, proc.st_ino, 0});
    const TrashPlan plan = PlanTrash(request);
    QCOMPARE(plan.refusals.size(), size_t(1));
    QVERIFY(plan.refusals.front().refusal == TrashRefusal::mountPoint);
    QCOMPARE(plan.refusals.front().message, QStringLiteral("/proc is a file-system root or mount point."));
}

void TrashTest::entryReplacedAfterThePlanStays()
{
    TrashFixture t;
    t.fixture.write("scan/f", "old");
    t.fixture.write("scan/g", "g");
    const TrashPlan plan = PlanTrash(t.request({"f", "g"}));
    QVERIFY(plan.accepted());
    // Replaced between the confirmation and the move: same name, another inode.
    t.fixture.write("scan/f.new", "new");
    QCOMPARE(::rename(t.fixture.path("scan/f.new").constData(), t.fixture.path("scan/f").constData()), 0);

    // The move checks each entry again, so g goes while f is reported changed and left alone. A
    // move can thus be partly done, unlike a refused plan.
    const TrashOutcome moved = MoveToTrash(plan, t.home);
    QCOMPARE(moved.done.size(), size_t(1));
    QCOMPARE(moved.done.front().name, QByteArray("g"));
    QCOMPARE(moved.failures.size(), size_t(1));
    QVERIFY(moved.failures.front().refusal == TrashRefusal::changed);
    QCOMPARE(t.trashed(), 1);
    QFile kept(QFile::decodeName(t.scan + "f"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("new"));
    // The text starts with the given heading on its own line and lists only the entries that
    // failed.
    const QString text = moved.failureText(QStringLiteral("Not moved:"));
    QVERIFY2(text.startsWith(QStringLiteral("Not moved:\n")) && text.contains(QFile::decodeName(t.scan + "f")), qPrintable(text));
    QVERIFY(!text.contains(QFile::decodeName(t.scan + "g")));
}

void TrashTest::deleteForeverFollowsNoLink()
{
    TrashFixture t;
    t.fixture.mkdir("outside");
    t.fixture.write("outside/precious", "p");
    t.fixture.mkdir("scan/d");
    t.fixture.mkdir("scan/d/deep");
    t.fixture.mkdir("scan/d/deep/er");
    t.fixture.write("scan/d/deep/er/file", "x");
    t.fixture.write("scan/d/top", "x");
    // One link inside d points to a folder outside, and a chosen link points to a file outside.
    // Deleting must remove the links, not what they point to.
    t.fixture.symlink(t.fixture.path("outside"), "scan/d/deep/to-outside");
    t.fixture.symlink(t.fixture.path("outside/precious"), "scan/link");
    t.fixture.write("scan/keep", "k");

    const TrashPlan plan = PlanTrash(t.request({"d", "link"}));
    QVERIFY(plan.accepted());
    // The deletion goes through d down to its deepest folder. precious surviving shows that it
    // never went through to-outside.
    const TrashOutcome deleted = DeleteForever(plan, t.home);
    QVERIFY2(deleted.failures.empty(), qPrintable(deleted.failureText(QString())));
    QCOMPARE(deleted.done.size(), size_t(2));
    QVERIFY(!Exists(t.scan + "d") && !Exists(t.scan + "link"));
    QVERIFY(Exists(t.scan + "keep"));
    QVERIFY(Exists(t.fixture.path("outside/precious")));
    QCOMPARE(t.trashed(), 0); // not through the trash
}

void TrashTest::reportAfterMoveIsAFreshScans()
{
    TrashFixture t;
    t.fixture.mkdir("scan/big");
    t.fixture.file("scan/big/a", 40000);
    t.fixture.file("scan/big/b", 9000);
    t.fixture.mkdir("scan/small");
    t.fixture.file("scan/small/c", 700);
    t.fixture.file("scan/f1", 12345);
    t.fixture.file("scan/f2", 5000);
    ScanRequest request;
    request.path = t.scan;
    // The same request serves every scan below, so the shown and fresh results are counted alike.
    request.geometry.clusterSize = 4096;
    const DisplayUnit unit;
    const SortState sort;
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));

    ScanResult shown = ScanFolder(request, unit, sort, format);
    // The four rows are big, small, f1 and f2.
    QCOMPARE(shown.rows.size(), 4);
    const TrashOutcome moved = MoveToTrash(PlanTrash(t.request({"big", "f2"})), t.home);
    QCOMPARE(moved.done.size(), size_t(2));

    // The rows of the moved entries leave; the rest is counted again.
    ReportRows removed;
    // The loop walks from the end so that takeAt does not shift the indices still to visit.
    // removed ends up in the reverse of the shown order.
    for (qsizetype i = shown.rows.size() - 1; i >= 0; --i) {
        const QByteArray name = shown.rows[i].rawName;
        if (name == "big" || name == "f2")
            removed.append(shown.rows.takeAt(i));
    }
    // RecountReport must bring the edited rows, summary line and allocated total to what a fresh
    // scan of the folder reports.
    RecountReport(shown, request.path, sort, format);
    ScanResult fresh = ScanFolder(request, unit, sort, format);
    QVERIFY(SameRows(shown.rows, fresh.rows));
    QCOMPARE(shown.summaryLine, fresh.summaryLine);
    QCOMPARE(shown.grandAllocated, fresh.grandAllocated);

    // Undo brings them back, as they were.
    QVERIFY(RestoreFromTrash(moved.batch).failures.empty());
    // The removed rows go back at the end of the list before the recount.
    shown.rows.append(removed);
    RecountReport(shown, request.path, sort, format);
    fresh = ScanFolder(request, unit, sort, format);
    QVERIFY(SameRows(shown.rows, fresh.rows));
    QCOMPARE(shown.summaryLine, fresh.summaryLine);
}

void TrashTest::confirmationListsTwentyNames()
{
    // count entries are named e0 upward. lines is how many lines the text has, and last is its
    // final line.
    const struct {
        int count;
        int lines;
        QString last;
    } cases[] = {
        {1, 1, QStringLiteral("e0")},
        {20, 20, QStringLiteral("e19")},
        {21, 21, QStringLiteral("and 1 more")},
        {57, 21, QStringLiteral("and 37 more")},
    };
    // Up to 20 names show one per line. Past that, the 20 names are followed by one line counting
    // the rest, as in 57 - 20 = 37.
    for (const auto& c : cases) {
        std::vector<TrashCandidate> entries;
        for (int i = 0; i < c.count; ++i)
            entries.push_back({"/x/", "e" + QByteArray::number(i), 0, 1, 0});
        const QStringList lines = ChosenNamesText(entries).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), c.lines);
        QCOMPARE(lines.front(), QStringLiteral("e0"));
        QCOMPARE(lines.back(), c.last);
    }
}

QTEST_GUILESS_MAIN(TrashTest)
#include "tst_trash.moc"
