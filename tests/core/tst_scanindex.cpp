// The scan index: the folder sums a walk records (with one thread or several),
// the tables it keeps within its budget, and the listing of a folder whose
// sub-folders' sums it knows.

#include "scan/FolderScan.h"
#include "scan/IndexedListing.h"
#include "scan/index/ScanIndex.h"
#include "support/Fixture.h"

#include <QTest>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <map>

namespace {

ScanIndexTable table(ino_t root, std::initializer_list<std::pair<ino_t, uint64_t>> folders, dev_t device = 7)
{
    ScanIndexTable t;
    t.device = device;
    t.root = root;
    for (const auto& [inode, actual] : folders)
        t.entries.push_back({inode, {actual, actual * 2}, 0, 0, 0});
    std::sort(t.entries.begin(), t.entries.end(), [](const auto& a, const auto& b) { return a.inode < b.inode; });
    return t;
}

uint64_t actualOf(const ScanIndex& index, ino_t inode, dev_t device = 7)
{
    const auto entry = index.find(device, inode);
    return entry ? entry->sums.actual : ~uint64_t{0};
}

ScanRequest requestFor(const QByteArray& path, ScanIndex* index = nullptr, int threads = 1)
{
    ScanRequest request;
    request.path = path;
    request.geometry.clusterSize = 4096;
    request.walkThreads = threads;
    request.index = index;
    return request;
}

struct stat statOf(const QByteArray& path)
{
    struct stat st {};
    ::lstat(path.constData(), &st);
    return st;
}

// The entries of a listing by name: sums and unread count.
std::map<QByteArray, std::pair<FolderSums, uint64_t>> byName(const FolderListing& listing)
{
    std::map<QByteArray, std::pair<FolderSums, uint64_t>> entries;
    for (const FolderEntry& e : listing.entries)
        entries[e.name] = {e.sums, e.unread.count};
    return entries;
}

} // namespace

class ScanIndexTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keepsTablesWithinTheBudget();
    void forgetsAFolderInEveryScan();
    void recordsEveryFolderOfAWalk_data();
    void recordsEveryFolderOfAWalk();
    void listsAFolderFromTheIndex();
    void keepsNothingPastTheBudgetOrWhenCancelled();
};

void ScanIndexTest::keepsTablesWithinTheBudget()
{
    const size_t entry = sizeof(ScanIndexEntry);
    ScanIndex index(5 * entry);
    index.add(table(10, {{10, 100}, {11, 60}, {12, 40}}));
    QCOMPARE(actualOf(index, 11), uint64_t{60});
    QCOMPARE(index.find(7, 13), std::nullopt);
    QCOMPARE(index.find(8, 11), std::nullopt); // the same inode on another device

    // A scan of a folder the first one holds: both stay, the newer one answers.
    index.add(table(11, {{11, 65}}));
    QCOMPARE(index.scans(), size_t{2});
    QCOMPARE(actualOf(index, 11), uint64_t{65});
    QCOMPARE(actualOf(index, 12), uint64_t{40});

    // Past the budget the oldest goes first.
    index.add(table(20, {{20, 5}, {21, 3}}, 8));
    QCOMPARE(index.scans(), size_t{2});
    QCOMPARE(index.find(7, 12), std::nullopt);
    QCOMPARE(actualOf(index, 11), uint64_t{65});
    QCOMPARE(actualOf(index, 21, 8), uint64_t{3});
    QCOMPARE(index.bytes(), 3 * entry);

    // A scan that walked the folder of an older one again replaces it.
    index.add(table(30, {{30, 9}, {11, 70}}));
    QCOMPARE(index.scans(), size_t{2});
    QCOMPARE(actualOf(index, 11), uint64_t{70});
    QCOMPARE(actualOf(index, 20, 8), uint64_t{5});

    // A smaller budget evicts at once; a scan larger than the budget is not kept.
    index.setBudget(2 * entry);
    QCOMPARE(index.scans(), size_t{1});
    QCOMPARE(index.find(8, 20), std::nullopt);
    index.add(table(40, {{40, 1}, {41, 1}, {42, 1}}));
    QCOMPARE(index.scans(), size_t{0});
    QCOMPARE(index.bytes(), size_t{0});
}

void ScanIndexTest::forgetsAFolderInEveryScan()
{
    // Entries moved out of folder 11: no scan may answer for it any more, an
    // older one behind the newer included; other folders and devices stay.
    ScanIndex index;
    index.add(table(10, {{10, 100}, {11, 60}, {12, 40}}));
    index.add(table(11, {{11, 65}, {13, 5}}));
    index.add(table(20, {{20, 7}, {11, 3}}, 8));
    index.forget(7, 11);
    QCOMPARE(index.find(7, 11), std::nullopt);
    QCOMPARE(actualOf(index, 10), uint64_t{100});
    QCOMPARE(actualOf(index, 12), uint64_t{40});
    QCOMPARE(actualOf(index, 13), uint64_t{5});
    QCOMPARE(actualOf(index, 11, 8), uint64_t{3});
}

void ScanIndexTest::recordsEveryFolderOfAWalk_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("one thread") << 1 << false;
    QTest::newRow("four threads") << 4 << false;
    QTest::newRow("unreadable folders") << 3 << true;
}

// Every folder's recorded sums are the sums a walk of that folder gives.
void ScanIndexTest::recordsEveryFolderOfAWalk()
{
    QFETCH(int, threads);
    QFETCH(bool, unreadable);
    if (unreadable && !DropPermissionOverride())
        QSKIP("cannot drop the capability to read past permissions");
    Fixture fx;
    QList<QByteArray> folders{""};
    for (int i = 0; i < 6; ++i) {
        const QByteArray top = "t" + QByteArray::number(i);
        fx.mkdir(top);
        folders << top;
        fx.file(top + "/f", 1000 * (i + 1));
        for (int j = 0; j < 5; ++j) {
            const QByteArray sub = top + "/s" + QByteArray::number(j);
            fx.mkdir(sub);
            fx.mkdir(sub + "/deep");
            folders << sub << sub + "/deep";
            fx.file(sub + "/g", 100 * j + i);
            fx.file(sub + "/deep/h", 7 * j);
        }
    }
    if (unreadable) {
        fx.mkdir("t2/s1/locked");
        fx.file("t2/s1/locked/x", 500);
        fx.chmod("t2/s1/locked", 0);
        fx.chmod("t4/s3/deep", 0600); // listed, but its entries cannot be looked at
    }

    ScanIndex index;
    const FolderListing top = ListFolder(requestFor(fx.root(), &index, threads));
    QCOMPARE(index.scans(), size_t{1});
    const dev_t device = statOf(fx.root()).st_dev;
    for (const QByteArray& folder : folders) {
        const auto entry = index.find(device, statOf(fx.path(folder)).st_ino);
        QVERIFY2(entry, folder.constData());
        // A walk of the folder itself: the sums of its entries.
        FolderSums sums;
        uint64_t unread = 0;
        const FolderListing listing = ListFolder(requestFor(fx.path(folder) + "/"));
        for (const FolderEntry& e : listing.entries) {
            sums += e.sums;
            unread += e.unread.count;
        }
        unread += listing.unread.count;
        QCOMPARE(entry->sums, sums);
        QCOMPARE(uint64_t{entry->unread}, unread);
        QCOMPARE(entry->changedSeconds, int64_t{statOf(fx.path(folder)).st_ctim.tv_sec});
    }
    if (unreadable) {
        const auto locked = index.find(device, statOf(fx.path("t2/s1/locked")).st_ino);
        QVERIFY(locked);
        QCOMPARE(locked->unread, 1u);
        QCOMPARE(locked->sums, FolderSums{});
        QCOMPARE(index.find(device, statOf(fx.path("t2")).st_ino)->unread, 1u);
        QCOMPARE(index.find(device, statOf(fx.root()).st_ino)->unread, 2u);
        fx.chmod("t2/s1/locked", 0700);
        fx.chmod("t4/s3/deep", 0700);
    }
    QVERIFY(!top.entries.empty());
}

void ScanIndexTest::listsAFolderFromTheIndex()
{
    Fixture fx;
    fx.mkdir("a");
    fx.file("a/file", 1234);
    fx.mkdir("a/b");
    fx.file("a/b/one", 5000);
    fx.mkdir("a/b/c");
    fx.file("a/b/c/two", 7000);
    fx.mkdir("a/d");
    fx.mkdir("a/unchanged");
    fx.file("a/unchanged/three", 300);

    ScanIndex index;
    ListFolder(requestFor(fx.root(), &index));
    const QByteArray a = fx.path("a") + "/";
    const auto indexed = ListIndexedFolder(requestFor(a), index);
    QVERIFY(indexed);
    QCOMPARE(byName(*indexed), byName(ListFolder(requestFor(a))));
    QCOMPARE(indexed->entries.size(), size_t{4});

    // A new file of the folder itself is listed as it is now.
    fx.file("a/new", 10);
    const auto withFile = ListIndexedFolder(requestFor(a), index);
    QVERIFY(withFile);
    QCOMPARE(byName(*withFile), byName(ListFolder(requestFor(a))));

    // A sub-folder that changed since, or that no scan walked: no listing.
    fx.file("a/b/more", 10);
    QCOMPARE(ListIndexedFolder(requestFor(a), index), std::nullopt);
    ListFolder(requestFor(a, &index)); // walked again: known once more
    QVERIFY(ListIndexedFolder(requestFor(a), index));
    fx.mkdir("a/fresh");
    QCOMPARE(ListIndexedFolder(requestFor(a), index), std::nullopt);
    QCOMPARE(ListIndexedFolder(requestFor(fx.path("missing") + "/"), index), std::nullopt);
}

void ScanIndexTest::keepsNothingPastTheBudgetOrWhenCancelled()
{
    Fixture fx;
    for (int i = 0; i < 3000; ++i)
        fx.mkdir("d" + QByteArray::number(i));
    const size_t room = 2000 * sizeof(ScanIndexEntry);
    ScanIndex index(room);
    const FolderListing listing = ListFolder(requestFor(fx.root(), &index, 2));
    QCOMPARE(listing.entries.size(), size_t{3000}); // the scan itself is whole
    QCOMPARE(index.scans(), size_t{0});

    index.setBudget(ScanIndex::defaultBudget);
    std::atomic<bool> cancel{true};
    ScanRequest cancelled = requestFor(fx.root(), &index, 2);
    cancelled.cancel = &cancel;
    QVERIFY(ListFolder(cancelled).cancelled);
    QCOMPARE(index.scans(), size_t{0});
    ListFolder(requestFor(fx.root(), &index, 2));
    QCOMPARE(index.scans(), size_t{1});
    QVERIFY(index.bytes() >= 3001 * sizeof(ScanIndexEntry));
}

QTEST_GUILESS_MAIN(ScanIndexTest)
#include "tst_scanindex.moc"
