// The scans kept of each folder: names, order, the limit per folder, folders
// whose names come out alike, damaged and foreign files, failed writes.

#include "exchange/ImportedScan.h"
#include "history/ScanHistory.h"
#include "support/Fixture.h"
#include "support/KeptTreeFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

#include <zlib.h>

#include <cerrno>

namespace {

// A fixed UTC moment; every expected scan name below is derived from it, so 21:43:44 becomes
// 214344Z.
const QDateTime start(QDate(2026, 12, 13), QTime(21, 43, 44), Qt::UTC);

// Writes a small gzip stream holding `text`: what a kept scan looks like.
int writeGzip(int fd, const QByteArray& text)
{
    // gzclose closes the descriptor it is given, so zlib gets a duplicate and the caller's
    // descriptor stays open for the caller.
    const int copy = ::dup(fd);
    gzFile gz = gzdopen(copy, "wb");
    if (!gz)
        return EIO;
    const bool ok = gzwrite(gz, text.constData(), unsigned(text.size())) == text.size();
    // Returns 0 only when every byte went in and the stream closed cleanly, and EIO otherwise;
    // this is the errno-style value that keep hands back in its error field.
    return gzclose(gz) == Z_OK && ok ? 0 : EIO;
}

auto gzipOf(const QByteArray& text)
{
    // The text is captured by value, so the writer stays valid after the argument it was made from
    // is gone.
    return [text](int fd) { return writeGzip(fd, text); };
}

QList<QByteArray> namesOf(const QList<QByteArray>& files)
{
    QList<QByteArray> names;
    for (const QByteArray& file : files)
        names << file.mid(file.lastIndexOf('/') + 1);
    return names;
}

QStringList entriesOf(const QByteArray& folder)
{
    // Hidden entries are listed too, so a leftover dot-named temporary would show up in the
    // comparisons.
    return QDir(QFile::decodeName(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                     QDir::Name);
}

} // namespace

class ScanHistoryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesScansByTime();
    void recognisesScanNames_data();
    void recognisesScanNames();
    void namesFoldersByHashAndTail_data();
    void namesFoldersByHashAndTail();
    void keepsScansOldestFirst();
    void keepsTheLastTenPerFolder();
    void twoFoldersNeverShareOne();
    void passesOverDamagedAndForeignFiles();
    void aFailedWriteKeepsTheOlderScans_data();
    void aFailedWriteKeepsTheOlderScans();
    void keepsATreeAsItsExport();
    void liesInTheUsersDataFolder();
};

void ScanHistoryTest::namesScansByTime()
{
    QCOMPARE(ScanHistory::scanName(start), QByteArray("20261213T214344Z.json.gz"));
    // Local times are named in UTC, so that names sort by age across time zones.
    QCOMPARE(ScanHistory::scanName(start.toOffsetFromUtc(3600)), QByteArray("20261213T214344Z.json.gz"));
    // Fixed-width, zero-padded fields make byte order match time order, including across a month
    // boundary.
    QVERIFY(ScanHistory::scanName(start) < ScanHistory::scanName(start.addSecs(1)));
    QVERIFY(ScanHistory::scanName(QDateTime(QDate(2026, 9, 30), QTime(23, 59, 59), Qt::UTC))
            < ScanHistory::scanName(QDateTime(QDate(2026, 10, 1), QTime(0, 0), Qt::UTC)));
}

void ScanHistoryTest::recognisesScanNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("scan");
    QTest::newRow("a scan") << QByteArray("20261213T214344Z.json.gz") << true;
    QTest::newRow("plain json") << QByteArray("20261213T214344Z.json") << false;
    // A dot-prefixed temporary with a .tmp suffix is not a finished scan.
    QTest::newRow("a temporary") << QByteArray(".20261213T214344Z.json.gz.tmp") << false;
    QTest::newRow("letters for digits") << QByteArray("2026121xT214344Z.json.gz") << false;
    QTest::newRow("no T") << QByteArray("20261213_214344Z.json.gz") << false;
    // The index file that names a sub-folder's path sits among the scans.
    QTest::newRow("the index") << QByteArray("folder") << false;
    // One digit too many fails, so the name's length is exact.
    QTest::newRow("longer") << QByteArray("20261213T2143440Z.json.gz") << false;
}

void ScanHistoryTest::recognisesScanNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, scan);
    QCOMPARE(ScanHistory::isScanName(name), scan);
}

void ScanHistoryTest::namesFoldersByHashAndTail_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("a folder") << QByteArray("/srv/data/") << QByteArray("-data");
    QTest::newRow("without its final slash") << QByteArray("/srv/data") << QByteArray("-data");
    // The root has no last name, so its tail is spelled out.
    QTest::newRow("the root") << QByteArray("/") << QByteArray("-root");
    // Space, 0xff, newline and quote each become an underscore, one per byte: six bytes in, six
    // out.
    QTest::newRow("odd bytes") << QByteArray("/home/a b\xff\n\"/") << QByteArray("-a_b___");
}

void ScanHistoryTest::namesFoldersByHashAndTail()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, tail);
    const QByteArray name = ScanHistory::folderName(path);
    // Sixteen hex digits, then the tail.
    QCOMPARE(name.size(), 16 + tail.size());
    QVERIFY(name.endsWith(tail));
    for (int i = 0; i < 16; ++i)
        QVERIFY(QByteArray("0123456789abcdef").contains(name[i]));
    // The same folder with or without its final slash; another folder of the same name elsewhere differs.
    QCOMPARE(ScanHistory::folderName(path.endsWith('/') && path.size() > 1 ? path.chopped(1) : path), name);
    // The hash covers the whole path, not just the last name.
    QVERIFY(ScanHistory::folderName("/elsewhere" + path) != name);
}

void ScanHistoryTest::keepsScansOldestFirst()
{
    Fixture fx;
    ScanHistory history(fx.path("scans"));
    const QByteArray folder = "/srv/data/";
    QVERIFY(history.scans(folder).isEmpty());
    QVERIFY(history.previous(folder).isEmpty());

    // Kept out of order, and two within one second.
    QCOMPARE(history.keep(folder, start.addSecs(60), gzipOf("b")).error, 0);
    QCOMPARE(history.keep(folder, start, gzipOf("a")).error, 0);
    const ScanHistory::Kept third = history.keep(folder, start.addSecs(60), gzipOf("c"));
    QCOMPARE(third.error, 0);
    // +60 s gives 214444, which the first call already took, so the name moves on by one second.
    QCOMPARE(third.file.mid(third.file.lastIndexOf('/') + 1), QByteArray("20261213T214445Z.json.gz"));

    // The lookup is made without the final slash, yet it finds the same scans.
    const QList<QByteArray> files = history.scans("/srv/data");
    QCOMPARE(namesOf(files), (QList<QByteArray>{"20261213T214344Z.json.gz", "20261213T214444Z.json.gz",
                                                "20261213T214445Z.json.gz"}));
    // The scan on show is the newest one kept: the last scan is the one before it.
    QCOMPARE(history.previous(folder), files[2]);
    // Given the third file, previous answers with the scan kept just before it.
    QCOMPARE(history.previous(folder, third.file), files[1]);
    // The oldest scan has nothing before it, so the result is an empty array.
    QCOMPARE(history.previous(folder, files[0]), QByteArray());
    // The index names the folder's path.
    QFile index(QFile::decodeName(files[0].left(files[0].lastIndexOf('/') + 1) + "folder"));
    QVERIFY(index.open(QIODevice::ReadOnly));
    // The path is stored without its final slash.
    QCOMPARE(index.readAll(), QByteArray("/srv/data"));
}

void ScanHistoryTest::keepsTheLastTenPerFolder()
{
    Fixture fx;
    ScanHistory history(fx.path("scans"));
    const QByteArray folder = "/srv/data/";
    QCOMPARE(history.keep(folder, start, gzipOf("first")).error, 0);
    // The sub-folder holding the folder's scans, with its final slash.
    const QByteArray sub = history.scans(folder).first().left(history.scans(folder).first().lastIndexOf('/') + 1);
    // Files of other names are not ours to remove.
    fx.write("scans/" + sub.mid(sub.lastIndexOf('/', sub.size() - 2) + 1) + "notes.txt", "mine");
    // Eleven more scans, an hour apart, make twelve; with ten kept, the scans at +0 h and +1 h are
    // removed, oldest first.
    for (int i = 1; i < 12; ++i)
        QCOMPARE(history.keep(folder, start.addSecs(i * 3600), gzipOf("later")).error, 0);
    const QList<QByteArray> files = history.scans(folder);
    QCOMPARE(files.size(), ScanHistory::keptPerFolder);
    QCOMPARE(namesOf(files).first(), ScanHistory::scanName(start.addSecs(2 * 3600)));
    QCOMPARE(namesOf(files).last(), ScanHistory::scanName(start.addSecs(11 * 3600)));
    QVERIFY(entriesOf(sub).contains("notes.txt"));
    QCOMPARE(entriesOf(sub).size(), ScanHistory::keptPerFolder + 2); // the scans, the index, the notes
    // Another folder's scans are counted apart.
    QCOMPARE(history.keep("/srv/other/", start, gzipOf("x")).error, 0);
    QCOMPARE(history.scans(folder).size(), ScanHistory::keptPerFolder);
}

void ScanHistoryTest::twoFoldersNeverShareOne()
{
    Fixture fx;
    ScanHistory history(fx.path("scans"));
    // The same last name in two places.
    QCOMPARE(history.keep("/a/data/", start, gzipOf("a")).error, 0);
    QCOMPARE(history.keep("/b/data/", start, gzipOf("b")).error, 0);
    QCOMPARE(history.scans("/a/data/").size(), 1);
    QCOMPARE(history.scans("/b/data/").size(), 1);
    // Both paths share the tail -data but have different hashes, so each gets a sub-folder of its
    // own.
    QVERIFY(history.scans("/a/data/").first() != history.scans("/b/data/").first());

    // A sub-folder of the first choice's name that belongs to another folder
    // (its hash came out the same): the folder gets the next name.
    const QByteArray taken = ScanHistory::folderName("/c/data/");
    // This is the exact sub-folder name /c/data/ would get, but its index names another path.
    fx.mkdir("scans/" + taken);
    fx.write("scans/" + taken + "/folder", "/somewhere/else");
    fx.write("scans/" + taken + "/20200101T000000Z.json.gz", "theirs");
    QCOMPARE(history.keep("/c/data/", start, gzipOf("c")).error, 0);
    const QList<QByteArray> files = history.scans("/c/data/");
    QCOMPARE(files.size(), 1);
    // The next name is the first name with ~2 appended.
    QVERIFY(files.first().contains("/" + taken + "~2/"));
    // The other folder's files stay as they were.
    QCOMPARE(entriesOf(fx.path("scans/" + taken)), (QStringList{"20200101T000000Z.json.gz", "folder"}));
}

void ScanHistoryTest::passesOverDamagedAndForeignFiles()
{
    Fixture fx;
    ScanHistory history(fx.path("scans"));
    const QByteArray folder = "/srv/data/";
    QCOMPARE(history.keep(folder, start, gzipOf("good")).error, 0);
    const QByteArray good = history.scans(folder).first();
    const QByteArray sub = good.left(good.lastIndexOf('/') + 1);
    const QByteArray relative = sub.mid(fx.root().size());
    // Each of these has a name isScanName accepts, or a plain .json name, yet only the real scan
    // is listed.
    fx.write(relative + "20261213T230000Z.json.gz", "not gzip at all, just text");
    fx.write(relative + "20261213T230100Z.json.gz", "");
    fx.mkdir(relative + "20261213T230200Z.json.gz");
    // Even a symlink to a good scan is passed over.
    fx.symlink(good, relative + "20261213T230300Z.json.gz");
    fx.write(relative + "20261213T230400Z.json", "plain");
    QCOMPARE(history.scans(folder), QList<QByteArray>{good});
    QCOMPARE(history.previous(folder), good);

    // A damaged index is another folder's: the folder's scans go elsewhere, none is lost.
    const QByteArray other = "/srv/damaged/";
    fx.mkdir("scans/" + ScanHistory::folderName(other));
    // An index of 70000 bytes does not read as this folder's path, so the sub-folder counts as
    // taken.
    fx.write("scans/" + ScanHistory::folderName(other) + "/folder", QByteArray(70000, 'x'));
    QCOMPARE(history.keep(other, start, gzipOf("d")).error, 0);
    QCOMPARE(history.scans(other).size(), 1);
}

void ScanHistoryTest::aFailedWriteKeepsTheOlderScans_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::newRow("a full disk") << QByteArray("full");
    QTest::newRow("a read-only folder") << QByteArray("read-only");
}

void ScanHistoryTest::aFailedWriteKeepsTheOlderScans()
{
    QFETCH(QByteArray, how);
    Fixture fx;
    ScanHistory history(fx.path("scans"));
    const QByteArray folder = "/srv/data/";
    // The folder is filled to its limit, so a new scan that was kept would evict the oldest.
    for (int i = 0; i < ScanHistory::keptPerFolder; ++i)
        QCOMPARE(history.keep(folder, start.addSecs(i), gzipOf("older")).error, 0);
    const QList<QByteArray> before = history.scans(folder);
    const QByteArray sub = before.first().left(before.first().lastIndexOf('/'));
    const QStringList entries = entriesOf(sub);

    ScanHistory::Kept kept;
    if (how == "full") {
        // The writer leaves part of a stream behind, then reports ENOSPC, and keep returns that
        // error as given.
        kept = history.keep(folder, start.addSecs(100), [](int fd) {
            writeGzip(fd, "part of it");
            return ENOSPC;
        });
        QCOMPARE(kept.error, ENOSPC);
    } else {
        // A process that writes past permissions would succeed here, so the case is skipped unless
        // that can be given up.
        if (!DropPermissionOverride())
            QSKIP("this process writes past permissions");
        // Read and enter but no write, so creating the new file fails with EACCES.
        fx.chmod(sub.mid(fx.root().size()), 0500);
        kept = history.keep(folder, start.addSecs(100), gzipOf("newer"));
        // The mode is restored before the checks, so a failing QCOMPARE, which returns, does not
        // leave a folder the fixture cannot clear.
        fx.chmod(sub.mid(fx.root().size()), 0700);
        QCOMPARE(kept.error, EACCES);
    }
    // No file is named, and the older scans stay untouched, with none of them evicted.
    QVERIFY(kept.file.isEmpty());
    QCOMPARE(history.scans(folder), before);
    QCOMPARE(entriesOf(sub), entries); // no part of the new one left behind

    // No data folder at all: nothing kept, nothing made.
    QCOMPARE(ScanHistory(QByteArray()).keep(folder, start, gzipOf("x")).error, ENOENT);
    QVERIFY(ScanHistory(QByteArray()).scans(folder).isEmpty());

    // Where a file stands in the way of the scans' folder.
    Fixture blocked;
    blocked.write("scans", "a file");
    // A file at the root's path makes creating the scans' folder fail with ENOTDIR.
    QCOMPARE(ScanHistory(blocked.path("scans")).keep(folder, start, gzipOf("x")).error, ENOTDIR);
}

void ScanHistoryTest::keepsATreeAsItsExport()
{
    Fixture fx;
    ScanHistory history(fx.path("scans"));
    // Folder a holding f of 5000 bytes, and g of 10 bytes at the top.
    const KeptTree tree = KeptTreeOf({"a/", "a/f 5000", "g 10"});
    // This keep writes the tree as an export, which is read back below the same way an imported
    // scan is opened.
    const ScanHistory::Kept kept = history.keep("/top/", start, tree, tree.root(), "test");
    QCOMPARE(kept.error, 0);
    QString error;
    const std::optional<ImportedScan> scan = ImportedScan::open(kept.file, std::nullopt, error);
    QVERIFY2(scan, qPrintable(error));
    QCOMPARE(scan->topPath(), QByteArray("/top/"));
    // The top lists two entries, a and g.
    QCOMPARE(scan->list("/top/").entries.size(), size_t(2));
    QCOMPARE(scan->list("/top/a/").entries.at(0).sums.actual, uint64_t(5000));
}

void ScanHistoryTest::liesInTheUsersDataFolder()
{
    // Tests run with a data folder of their own (XDG_DATA_HOME).
    const QByteArray root = ScanHistory::defaultRoot();
    // XDG_DATA_HOME is set for the tests, so the default root is checked to lie under it.
    QVERIFY(root.startsWith(qgetenv("XDG_DATA_HOME") + '/'));
    QVERIFY(root.endsWith("/scans"));
}

QTEST_GUILESS_MAIN(ScanHistoryTest)
#include "tst_scanhistory.moc"
