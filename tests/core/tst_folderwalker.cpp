#include "exchange/ExportWriter.h"
#include "navigation/ScanProgressText.h"
#include "report/FolderReport.h"
#include "scan/walk/FolderWalker.h"
#include "format/LocaleFormat.h"
#include "scan/walk/WalkThreads.h"
#include "support/Fixture.h"

#include <QDir>
#include <QStringList>
#include <QTest>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>

// How QCOMPARE shows sums that differ.
char* toString(const FolderSums& sums)
{
    return QTest::toString(QStringLiteral("actual %1, allocated %2").arg(sums.actual).arg(sums.allocated));
}

namespace {

constexpr uint64_t cluster = 4096;

struct Walk {
    FolderSums sums;
    uint64_t shared = 0; // sub-folders handed between threads
    int threads = 0;
};

// Sums `name` inside `root` with a walker of `threads` threads, `rounds` times
// over with the same walker; every round must give the same sums.
Walk walkFolder(const QByteArray& root, const QByteArray& name, int threads, int rounds = 1, int mostThreads = 0)
{
    Walk walk;
    const int fd = ::open(root.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return walk;
    struct stat self {}, folder {};
    ::fstat(fd, &self);
    ::fstatat(fd, name.constData(), &folder, AT_SYMLINK_NOFOLLOW);
    {
        FolderWalker walker(cluster, self.st_dev, self.st_ino, threads, nullptr, mostThreads);
        for (int i = 0; i < rounds; ++i) {
            const FolderSums sums = walker.sumFolder(fd, name.constData(), folder.st_ino);
            if (i > 0 && sums != walk.sums)
                return {};
            walk.sums = sums;
        }
        walk.shared = walker.sharedFolders();
        walk.threads = walker.threads();
    }
    ::close(fd);
    return walk;
}

// Repeats a walk until sub-folders have been handed between threads, so that
// the shared path is what gets checked: a thread only hands work to threads that
// wait for it, and on a busy machine they may not be waiting yet.
Walk walkSharing(const QByteArray& root, const QByteArray& name, int threads, int mostThreads = 0)
{
    Walk walk;
    for (int attempt = 0; attempt < 50 && walk.shared == 0; ++attempt)
        walk = walkFolder(root, name, threads, 4, mostThreads);
    return walk;
}

// A chain of `depth` folders "d" below `at`; every level also holds a folder "s"
// with one file of (level + 1) bytes. Built through descriptors: the paths are
// longer than the system takes. Returns the sums of the files.
FolderSums deepChain(const QByteArray& at, int depth)
{
    FolderSums sums;
    int fd = ::open(at.constData(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < depth && fd >= 0; ++i) {
        if (::mkdirat(fd, "s", 0755) == 0) {
            const int f = ::openat(fd, "s/f", O_WRONLY | O_CREAT, 0644);
            if (f >= 0 && ::ftruncate(f, i + 1) == 0)
                sums += FolderSums{static_cast<uint64_t>(i + 1), AllocatedBytes(static_cast<uint64_t>(i + 1), cluster)};
            if (f >= 0)
                ::close(f);
        }
        const int next = ::mkdirat(fd, "d", 0755) == 0 ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY) : -1;
        ::close(fd);
        fd = next;
    }
    if (fd >= 0)
        ::close(fd);
    return sums;
}

// `count` folders below `at`, each with `files` files of 100 bytes.
FolderSums wideFolders(Fixture& fx, const QByteArray& at, int count, int files)
{
    FolderSums sums;
    for (int i = 0; i < count; ++i) {
        const QByteArray folder = at + "/w" + QByteArray::number(i);
        fx.mkdir(folder);
        for (int f = 0; f < files; ++f) {
            fx.sparse(folder + "/f" + QByteArray::number(f), 100);
            sums += FolderSums{100, AllocatedBytes(100, cluster)};
        }
    }
    return sums;
}

int openDescriptors()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// The names of a folder's entries in the order the system lists them.
QStringList listingOrder(const QByteArray& path)
{
    QStringList names;
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QString::fromUtf8(entry->d_name);
    ::closedir(dir);
    return names;
}

} // namespace

class FolderWalkerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameSumsWithAnyThreads_data();
    void sameSumsWithAnyThreads();
    void deepTreeWithManyThreads();
    void descriptorsStayWithinTheLimit();
    void bindLoopsWithManyThreads();
    void statusFromOneThreadInListingOrder();
    void cancelledWalkReadsNothing();
    void exportAgreesOnWhatWasUnread_data();
    void exportAgreesOnWhatWasUnread();
    void cancelStopsTheScan();
    void threadCount();

private:
    Fixture m_wide;
    FolderSums m_wideSums;
};

// A wide tree, so that threads have sub-folders to share: 12 branches of 6
// folders of 4 files; one file linked into every branch (it counts once), a
// symbolic link back up in every folder (not followed, 2 bytes each).
void FolderWalkerTest::initTestCase()
{
    Fixture& fx = m_wide;
    fx.mkdir("top");
    fx.file("top/linked", 10000);
    m_wideSums.actual += 10000;
    m_wideSums.allocated += AllocatedBytes(10000, cluster);
    for (int b = 0; b < 12; ++b) {
        const QByteArray branch = "top/b" + QByteArray::number(b);
        fx.mkdir(branch);
        fx.hardlink("top/linked", branch + "/linked");
        for (int s = 0; s < 6; ++s) {
            const QByteArray folder = branch + "/s" + QByteArray::number(s);
            fx.mkdir(folder);
            fx.symlink("..", folder + "/up");
            m_wideSums.actual += 2;
            m_wideSums.allocated += AllocatedBytes(2, cluster);
            for (int f = 0; f < 4; ++f) {
                const uint64_t size = static_cast<uint64_t>(b * 1000 + s * 100 + f * 10 + 1);
                fx.sparse(folder + "/f" + QByteArray::number(f), static_cast<int64_t>(size));
                m_wideSums.actual += size;
                m_wideSums.allocated += AllocatedBytes(size, cluster);
            }
        }
    }
}

void FolderWalkerTest::sameSumsWithAnyThreads_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("mostThreads"); // above threads: the walker may add threads
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("2") << 2 << 0;
    QTest::newRow("4") << 4 << 0;
    QTest::newRow("8") << 8 << 0;
    QTest::newRow("2, growing") << 2 << maxTunedWalkThreads;
}

void FolderWalkerTest::sameSumsWithAnyThreads()
{
    QFETCH(int, threads);
    QFETCH(int, mostThreads);
    const Walk walk = threads == 1 ? walkFolder(m_wide.root(), "top", 1, 4)
                                   : walkSharing(m_wide.root(), "top", threads, mostThreads);
    if (mostThreads > threads)
        QVERIFY(walk.threads >= threads && walk.threads <= mostThreads);
    else
        QCOMPARE(walk.threads, threads);
    QCOMPARE(walk.sums, m_wideSums);
    if (threads == 1)
        QCOMPARE(walk.shared, uint64_t(0));
    else
        QVERIFY2(walk.shared > 0, "no sub-folder was ever handed to another thread");
}

void FolderWalkerTest::deepTreeWithManyThreads()
{
    // Sub-folders near the top are shared out; one of them is a 10,000-deep chain
    // with a side folder at every level, walked by whichever thread takes it,
    // which must close and reopen levels on the way.
    Fixture fx;
    fx.mkdir("deep");
    fx.mkdir("deep/chain");
    FolderSums expected = deepChain(fx.path("deep/chain"), 10000);
    QCOMPARE(expected.actual, uint64_t(10000) * 10001 / 2);
    expected += wideFolders(fx, "deep", 16, 3);
    const int before = openDescriptors();
    const Walk walk = walkSharing(fx.root(), "deep", 8);
    QVERIFY(walk.shared > 0);
    QCOMPARE(walk.sums, expected);
    QCOMPARE(openDescriptors(), before);
}

void FolderWalkerTest::descriptorsStayWithinTheLimit()
{
    // With few descriptors allowed, the walker takes fewer threads and keeps
    // fewer levels open; if it went past the limit, folders would fail to open
    // and the sums would come out short. The walk runs in a child process that
    // holds only standard input, output and error, so that descriptors this
    // test inherited neither count against the limit nor change the count.
#if defined(__SANITIZE_THREAD__)
    QSKIP("ThreadSanitizer cannot follow the threads a forked child starts (the normal build runs this)");
#endif
    Fixture fx;
    fx.mkdir("tree");
    fx.mkdir("tree/one");
    fx.mkdir("tree/two");
    FolderSums expected = deepChain(fx.path("tree/one"), 300);
    expected += deepChain(fx.path("tree/two"), 300);
    expected += wideFolders(fx, "tree", 8, 2);
    const QByteArray root = fx.root();
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::syscall(SYS_close_range, 3u, ~0u, 0u);
        const int used = openDescriptors();
        struct rlimit tight {};
        ::getrlimit(RLIMIT_NOFILE, &tight);
        tight.rlim_cur = static_cast<rlim_t>(3 + 40);
        if (used != 3 || ::setrlimit(RLIMIT_NOFILE, &tight) != 0)
            ::_exit(10);
        const Walk walk = walkSharing(root, "tree", 8);
        int failed = 0;
        if (!(walk.threads > 1 && walk.threads < 8))
            failed = 1;
        else if (walk.shared == 0)
            failed = 2;
        else if (walk.sums != expected)
            failed = 3;
        else if (openDescriptors() != used)
            failed = 4;
        ::_exit(failed);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    // 1: thread count, 2: nothing shared, 3: sums, 4: descriptors left open,
    // 10: the child could not set the limit.
    QCOMPARE(WEXITSTATUS(status), 0);
}

void FolderWalkerTest::bindLoopsWithManyThreads()
{
    // Each branch holds, two levels down, the whole tree mounted again: a thread
    // that was handed a branch must still know the tree is its ancestor.
    Fixture fx;
    fx.mkdir("tree");
    uint64_t bytes = 0;
    QList<QByteArray> mounts;
    for (int b = 0; b < 8; ++b) {
        const QByteArray branch = "tree/b" + QByteArray::number(b);
        fx.mkdir(branch);
        fx.mkdir(branch + "/inner");
        fx.mkdir(branch + "/inner/loop");
        fx.sparse(branch + "/inner/data", 1000 + b);
        bytes += static_cast<uint64_t>(1000 + b);
        for (int s = 0; s < 4; ++s) {
            fx.mkdir(branch + "/s" + QByteArray::number(s));
            fx.sparse(branch + "/s" + QByteArray::number(s) + "/f", 10);
            bytes += 10;
        }
        mounts << fx.path(branch + "/inner/loop");
    }
    for (const QByteArray& target : mounts) {
        if (::mount(fx.path("tree").constData(), target.constData(), nullptr, MS_BIND, nullptr) != 0) {
            for (const QByteArray& done : mounts)
                ::umount2(done.constData(), MNT_DETACH);
            QSKIP(qPrintable("cannot mount here: " + QString::fromLocal8Bit(std::strerror(errno))));
        }
    }
    const Walk walk = walkSharing(fx.root(), "tree", 4);
    for (const QByteArray& target : mounts)
        ::umount2(target.constData(), MNT_DETACH);
    QVERIFY(walk.shared > 0);
    QCOMPARE(walk.sums.actual, bytes);
}

void FolderWalkerTest::statusFromOneThreadInListingOrder()
{
    Fixture fx;
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        const QByteArray name = "entry" + QByteArray::number(i * 7919 % 1000);
        fx.mkdir(name);
        for (int s = 0; s < 5; ++s) {
            fx.mkdir(name + "/s" + QByteArray::number(s));
            fx.sparse(name + "/s" + QByteArray::number(s) + "/f", 100);
        }
        fx.sparse("file" + QByteArray::number(i), 10);
    }
    for (const QString& name : listingOrder(fx.root()))
        expected << "Scanning " + QString(fx.root()) + name;

    ScanRequest request;
    request.path = fx.root();
    request.geometry.clusterSize = cluster;
    request.walkThreads = 4;
    QStringList statuses;
    const std::thread::id scanning = std::this_thread::get_id();
    bool otherThread = false;
    const ScanProgressText texts(request.path);
    request.progress = [&](const ScanProgress& progress) {
        statuses << texts(progress);
        otherThread = otherThread || std::this_thread::get_id() != scanning;
    };
    const ScanResult result = ScanFolder(request, DisplayUnit(), SortState(), LocaleFormat(QLocale(QStringLiteral("en_US"))));
    QVERIFY(!otherThread);
    QCOMPARE(statuses.value(0), "Scanning items in " + QString(fx.root()));
    QCOMPARE(statuses.mid(1), expected);
    QCOMPARE(static_cast<double>(result.grandActual), 40 * (5 * 100.0 + 10));
}

namespace {

// Hands every visit on to `to`, and calls `entered` after each folder entered.
class EnteringVisitor : public WalkVisitor {
public:
    EnteringVisitor(WalkVisitor& to, std::function<void(const char*)> entered) : m_to(to), m_entered(std::move(entered)) {}
    void file(const char* name, const struct stat& st) override { m_to.file(name, st); }
    void enterFolder(const char* name, const struct stat& st) override
    {
        m_to.enterFolder(name, st);
        m_entered(name);
    }
    void listed(bool complete) override { m_to.listed(complete); }
    void leaveFolder() override { m_to.leaveFolder(); }
    void unreadFolder(const char* name, const struct stat& st) override { m_to.unreadFolder(name, st); }
    void skippedFolder(const char* name, const struct stat& st, Skipped why) override { m_to.skippedFolder(name, st, why); }
    void excludedEntry(const char* name, const struct stat& st) override { m_to.excludedEntry(name, st); }

private:
    WalkVisitor& m_to;
    std::function<void(const char*)> m_entered;
};

} // namespace

// A sub-folder replaced while the walk is on (here by a file, before the walk
// reaches it) vanished as a folder: the scan counts no unread folder, and its
// export, written by the same walk, marks none either.
void FolderWalkerTest::exportAgreesOnWhatWasUnread_data()
{
    QTest::addColumn<QByteArray>("level"); // where the two folders lie: "" the top, else a folder below it
    QTest::newRow("at the top") << QByteArray();
    QTest::newRow("one level down") << QByteArray("deep/");
}

void FolderWalkerTest::exportAgreesOnWhatWasUnread()
{
    QFETCH(QByteArray, level);
    Fixture fx;
    if (!level.isEmpty())
        fx.mkdir(level.chopped(1));
    for (const QByteArray& name : {level + "a", level + "b"}) {
        fx.mkdir(name);
        fx.file(name + "/f", 10);
        fx.mkdir(name + "/inner"); // so that each is entered with something below it
    }
    Fixture out;
    const int fd = ::open(out.path("scan.json").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    ExportWriter writer(fd, ExportWriter::Header{});
    // The first of the two the walk enters replaces the other by a file.
    bool replaced = false;
    EnteringVisitor visitor(writer, [&](const char* name) {
        const QByteArray entered(name);
        if (replaced || (entered != "a" && entered != "b"))
            return;
        const QByteArray other = fx.path(level + (entered == "a" ? "b" : "a"));
        replaced = ::unlink((other + "/f").constData()) == 0 && ::rmdir((other + "/inner").constData()) == 0 &&
                   ::rmdir(other.constData()) == 0;
        fx.file(level + (entered == "a" ? "b" : "a"), 1);
    });
    ScanRequest request;
    request.path = fx.root();
    request.geometry.clusterSize = 4096;
    request.walkThreads = 1;
    request.visitor = &visitor;
    const FolderListing listing = ListFolder(request);
    QCOMPARE(writer.finish(), 0);
    ::close(fd);
    QVERIFY(replaced);
    QVERIFY(listing.unread.empty());
    QFile file(QString(out.path("scan.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(!text.contains("read_error"), text.constData());
}

void FolderWalkerTest::cancelledWalkReadsNothing()
{
    // Set before the walk, the flag stops it at once: nothing is summed and no
    // descriptor stays open; cleared, the same walker sums everything.
    const int fd = ::open(m_wide.root().constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(fd >= 0);
    struct stat self {}, top {};
    QVERIFY(::fstat(fd, &self) == 0 && ::fstatat(fd, "top", &top, AT_SYMLINK_NOFOLLOW) == 0);
    const int before = openDescriptors();
    std::atomic<bool> cancel{true};
    {
        FolderWalker walker(cluster, self.st_dev, self.st_ino, 4, &cancel);
        QCOMPARE(walker.sumFolder(fd, "top", top.st_ino), FolderSums{});
        QCOMPARE(openDescriptors(), before);
        cancel = false;
        QCOMPARE(walker.sumFolder(fd, "top", top.st_ino), m_wideSums);
    }
    QCOMPARE(FolderWalker::runningHelpers(), 0);
    ::close(fd);
}

void FolderWalkerTest::cancelStopsTheScan()
{
    // The flag is set while the scan is at its first entry: that entry's walk
    // and every later entry are left, and the result says so, with no rows.
    Fixture fx;
    for (int i = 0; i < 6; ++i) {
        fx.mkdir("e" + QByteArray::number(i));
        wideFolders(fx, "e" + QByteArray::number(i), 4, 3);
    }
    ScanRequest request;
    request.path = fx.root();
    request.geometry.clusterSize = cluster;
    request.walkThreads = 4;
    std::atomic<bool> cancel{false};
    request.cancel = &cancel;
    int entries = 0;
    request.progress = [&](const ScanProgress& progress) {
        if (!progress.name.isEmpty() && ++entries == 1)
            cancel = true;
    };
    const int before = openDescriptors();
    const ScanResult result = ScanFolder(request, DisplayUnit(), SortState(), LocaleFormat(QLocale(QStringLiteral("en_US"))));
    QVERIFY(result.cancelled);
    QCOMPARE(entries, 1);
    QVERIFY(result.rows.isEmpty());
    QVERIFY(result.summaryLine.isEmpty());
    QCOMPARE(FolderWalker::runningHelpers(), 0);
    QCOMPARE(openDescriptors(), before);

    cancel = false;
    const ScanResult full = ScanFolder(request, DisplayUnit(), SortState(), LocaleFormat(QLocale(QStringLiteral("en_US"))));
    QVERIFY(!full.cancelled);
    QCOMPARE(full.rows.size(), 6);
}

void FolderWalkerTest::threadCount()
{
    QVERIFY(UsableCores() >= 1);
    struct stat st {};
    QVERIFY(::stat("/proc", &st) == 0);
    QVERIFY(!IsRotatingDisk(st.st_dev)); // no block device beneath
    QCOMPARE(DefaultWalkThreads(st.st_dev), std::min(UsableCores(), maxWalkThreads));
    QCOMPARE(MostWalkThreads(st.st_dev), maxTunedWalkThreads);
}

QTEST_GUILESS_MAIN(FolderWalkerTest)
#include "tst_folderwalker.moc"
