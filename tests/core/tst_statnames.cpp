#include "analysis/FolderScan.h"
#include "analysis/StatNames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

class StatNamesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoThreadsSeeWhatOneSees();
    void aWideFolderListsAlikeWithAnyThreadCount();
};

namespace {

// A folder of `count` files, file i holding i bytes, and one sub-folder.
bool makeWideFolder(const QString& path, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(path + QStringLiteral("/f%1").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(i, 'x')) != i)
            return false;
    }
    return ::mkdir(QFile::encodeName(path + "/sub").constData(), 0755) == 0;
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
    const int files = 5000;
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

QTEST_GUILESS_MAIN(StatNamesTest)
#include "tst_statnames.moc"
