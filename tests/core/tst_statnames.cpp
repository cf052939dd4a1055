#include "scan/FolderScan.h"
#include "scan/walk/ListedNames.h"
#include "scan/walk/NamesLookedAhead.h"
#include "scan/walk/StatNames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <vector>

class StatNamesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoThreadsSeeWhatOneSees();
    void aWideFolderListsAlikeWithAnyThreadCount();
    void lookingAheadVisitsEachNameOnceInOrder_data();
    void lookingAheadVisitsEachNameOnceInOrder();
    void lookingAheadStops_data();
    void lookingAheadStops();
};

namespace {

// A folder of `count` files, file i holding i bytes (sparse), and one sub-folder.
bool makeWideFolder(const QString& path, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(path + QStringLiteral("/f%1").arg(i));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(i))
            return false;
    }
    return ::mkdir(QFile::encodeName(path + "/sub").constData(), 0755) == 0;
}

// Adds the next batch of the listing of `fd` to `names`; false at its end.
bool readBatch(int fd, ListedNames& names, size_t bufferSize)
{
    std::vector<char> buffer(bufferSize);
    const long n = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
    if (n <= 0)
        return false;
    names.addBatch(buffer.data(), n);
    return true;
}

// The names of the folder at `fd`, read as a listing reads them.
ListedNames readNames(int fd)
{
    ListedNames names;
    while (readBatch(fd, names, 32 * 1024)) {
    }
    ::lseek(fd, 0, SEEK_SET);
    return names;
}

} // namespace

// Split between two threads, every name gets its own stat, in its own place;
// a name that is gone gets ENOENT and the others are unaffected.
void StatNamesTest::twoThreadsSeeWhatOneSees()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int files = 700;
    QVERIFY(makeWideFolder(dir.path(), files));
    std::vector<QByteArray> owned;
    for (int i = 0; i < files; ++i)
        owned.push_back("f" + QByteArray::number(i));
    owned.insert(owned.begin() + 350, QByteArray("gone"));
    owned.push_back("sub");
    std::vector<const char*> names;
    for (const QByteArray& name : owned)
        names.push_back(name.constData());
    const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    for (const bool split : {false, true}) {
        std::vector<struct stat> stats(names.size());
        std::vector<int> errors(names.size(), -1);
        StatNames(fd, names.data(), names.size(), stats.data(), errors.data(), split);
        for (size_t i = 0; i < names.size(); ++i) {
            if (owned[i] == "gone") {
                QCOMPARE(errors[i], ENOENT);
                continue;
            }
            QCOMPARE(errors[i], 0);
            if (owned[i] == "sub") {
                QVERIFY(S_ISDIR(stats[i].st_mode));
                continue;
            }
            QVERIFY(S_ISREG(stats[i].st_mode));
            QCOMPARE(stats[i].st_size, static_cast<off_t>(owned[i].mid(1).toInt()));
        }
    }
    ::close(fd);
}

// A folder of more entries than are looked at together gives the same entries,
// in the same order, whether one thread or two look at them.
void StatNamesTest::aWideFolderListsAlikeWithAnyThreadCount()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int files = 9000; // over three batches of the listing: read on while the first are looked at
    QVERIFY(makeWideFolder(dir.path(), files));
    auto list = [&](int threads) {
        ScanRequest request;
        request.path = QFile::encodeName(dir.path()) + '/';
        request.walkThreads = threads;
        return ListFolder(request);
    };
    const FolderListing one = list(1);
    const FolderListing two = list(2);
    QVERIFY(one.listed && two.listed);
    QCOMPARE(one.entries.size(), size_t(files + 1));
    QCOMPARE(two.entries.size(), one.entries.size());
    uint64_t total = 0;
    for (size_t i = 0; i < one.entries.size(); ++i) {
        const FolderEntry& a = one.entries[i];
        const FolderEntry& b = two.entries[i];
        QCOMPARE(b.name, a.name);
        QCOMPARE(b.isFolder, a.isFolder);
        QCOMPARE(b.sums.actual, a.sums.actual);
        QCOMPARE(b.mode, a.mode);
        if (!a.isFolder)
            QCOMPARE(a.sums.actual, static_cast<uint64_t>(a.name.mid(1).toInt()));
        total += b.sums.actual;
    }
    QCOMPARE(total, uint64_t(files) * (files - 1) / 2);
}

// More names than the window holds: each is visited once, in listing order,
// with its own stat. Either the listing is complete at the start, and a name
// removed after it gets ENOENT in its place; or it is read on in batches
// smaller than a run whenever the names run out, and the first names are
// visited before the listing has been read to its end.
void StatNamesTest::lookingAheadVisitsEachNameOnceInOrder_data()
{
    QTest::addColumn<bool>("readOn");
    QTest::newRow("listing complete") << false;
    QTest::newRow("listing read on") << true;
}

void StatNamesTest::lookingAheadVisitsEachNameOnceInOrder()
{
    QFETCH(bool, readOn);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const int files = 3000;
    QVERIFY(makeWideFolder(dir.path(), files));
    const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    ListedNames names = readNames(fd);
    QCOMPARE(names.size(), size_t(files + 1));
    QByteArrayList expected;
    names.forEach([&](QByteArray&, const char* name, qsizetype length) {
        expected << QByteArray(name, length);
        return true;
    });
    const QByteArray removed = readOn ? QByteArray() : QByteArray("f1234");
    if (readOn) {
        names = ListedNames();
        QVERIFY(readBatch(fd, names, 2048)); // about 80 names
    } else {
        QVERIFY(QFile::remove(dir.path() + '/' + QString::fromLatin1(removed)));
    }
    int batches = 0;
    int runsBeforeEnd = 0;
    bool listEnded = false;
    const std::function<bool()> listMore = [&] {
        if (!readBatch(fd, names, 2048)) {
            listEnded = true;
            return false;
        }
        ++batches;
        return true;
    };
    QByteArrayList seen, wrong;
    int runs = 0;
    const bool done = LookAtNamesAhead(
        names, fd, [] { return false; },
        [&](const ListedName* listed, const struct stat* stats, const int* errors, size_t count) {
            ++runs;
            if (!listEnded)
                ++runsBeforeEnd;
            for (size_t k = 0; k < count; ++k) {
                const QByteArray name(listed[k].name, listed[k].length);
                seen << name;
                const bool right = name == removed ? errors[k] == ENOENT
                                   : name == "sub" ? errors[k] == 0 && S_ISDIR(stats[k].st_mode)
                                                   : errors[k] == 0 && stats[k].st_size == name.mid(1).toInt();
                if (!right)
                    wrong << name;
            }
            return true;
        },
        readOn ? listMore : std::function<bool()>());
    ::close(fd);
    QVERIFY(done);
    QVERIFY(runs > 8); // the window was filled again and again
    QCOMPARE(seen, expected);
    QCOMPARE(wrong, QByteArrayList());
    if (readOn) {
        QVERIFY(batches > 20);
        QVERIFY(listEnded);
        QVERIFY(runsBeforeEnd > 0);
    }
}

// Stopped by the visits or by cancelling, part way or at once: no run is
// visited after that, and the call returns.
void StatNamesTest::lookingAheadStops_data()
{
    QTest::addColumn<bool>("byCancel");
    QTest::addColumn<int>("afterRuns");
    QTest::newRow("visit refuses the first run") << false << 0;
    QTest::newRow("visit refuses the fifth run") << false << 4;
    QTest::newRow("cancelled before the first run") << true << 0;
    QTest::newRow("cancelled after three runs") << true << 3;
}

void StatNamesTest::lookingAheadStops()
{
    QFETCH(bool, byCancel);
    QFETCH(int, afterRuns);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeWideFolder(dir.path(), 2600));
    const int fd = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    ListedNames names = readNames(fd);
    int visited = 0;
    const bool done = LookAtNamesAhead(names, fd, [&] { return byCancel && visited >= afterRuns; },
                                       [&](const ListedName*, const struct stat*, const int*, size_t) {
                                           if (!byCancel && visited == afterRuns)
                                               return false;
                                           ++visited;
                                           return true;
                                       });
    ::close(fd);
    QVERIFY(!done);
    QCOMPARE(visited, afterRuns);
}

QTEST_GUILESS_MAIN(StatNamesTest)
#include "tst_statnames.moc"
