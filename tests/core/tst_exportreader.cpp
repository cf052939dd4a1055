/*
 * Checks ExportReader, which reads a JSON scan export, plain or gzip-compressed, into a
 * ScanArchive. An export is a header array holding two version numbers and a metadata object, then
 * nested folder arrays whose first element is the folder's info object. The tests cover decoded
 * names and fields, per-folder sums from list(), and the archive's entry indices. They also check
 * error messages that give the byte where reading stopped, faults in compressed data, and the caps
 * on nesting depth, string length and memory. The helpers write the bytes into a fixture file,
 * then read it either with readFile or with ExportInput plus read and an explicit memory limit.
 */
#include "exchange/ExportInput.h"
#include "exchange/ExportReader.h"
#include "support/Fixture.h"

#include <QTest>

#include <zlib.h>

namespace {

// The result is built before return, while the fixture's file still exists; the fixture goes away
// only afterwards.
ExportReadResult readBytes(const QByteArray& bytes)
{
    Fixture fx;
    fx.write("export.json", bytes);
    return ExportReader::readFile(fx.path("export.json"));
}

// Reads `bytes` with the tree's memory capped at `memoryLimit`.
ExportReadResult readWithLimit(const QByteArray& bytes, size_t memoryLimit)
{
    Fixture fx;
    fx.write("export.json", bytes);
    ExportInput input;
    // If the file cannot be opened, the result is default-constructed.
    if (!input.open(fx.path("export.json")))
        return {};
    return ExportReader::read(input, memoryLimit);
}

// Builds "[1,2,", the metadata, a comma, the top folder array and "]", so a header with major
// version 1 and minor version 2.
QByteArray wrap(const QByteArray& folder, const QByteArray& metadata = "{}")
{
    return "[1,2," + metadata + "," + folder + "]";
}

// One gzip member holding `bytes`.
QByteArray gzipMember(const QByteArray& bytes)
{
    // A windowBits of 15 + 16 makes zlib write a gzip header and trailer instead of a zlib
    // wrapper. deflateBound sizes the buffer so that one Z_FINISH call can write the whole member.
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(bytes.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // Shrinks the buffer to the bytes deflate actually wrote.
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

// Returns a copy; a name that is not there gives a default-constructed entry.
FolderEntry entryNamed(const FolderListing& listing, const QByteArray& name)
{
    for (const FolderEntry& entry : listing.entries)
        if (entry.name == name)
            return entry;
    return {};
}

} // namespace

class ExportReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesAndFields();
    void writerAndDate_data();
    void writerAndDate();
    void sumsFollowTheWalkRules();
    void compressedAndPlainAlike();
    void badInput_data();
    void badInput();
    void compressedFaults_data();
    void compressedFaults();
    void deepNesting();
    void gigabyteString();
    void memoryLimit();
    void wideFolderCountsItsListing();
};

void ExportReaderTest::namesAndFields()
{
    // Raw bytes stay as they are (0xff is not UTF-8), escapes are decoded.
    const QByteArray json = wrap(
        "[{\"name\":\"/srv/data\",\"dev\":7,\"mtime\":1000},"
        "{\"name\":\"a\\\"b\\\\c\\nd\\u00e9\\ud83d\\ude00\",\"asize\":10,\"unknown\":{\"x\":[1,2.5e3,null]},\"mode\":33188,\"mtime\":983710923},"
        "{\"name\":\"\xff raw\",\"asize\":20},"
        "[{\"name\":\"sub\",\"mode\":16877,\"mtime\":5},{\"name\":\"f\",\"asize\":4096}],"
        "{\"name\":\"mnt\",\"excluded\":\"othfs\"}]",
        "{\"progname\":\"trovalix-report\",\"cluster_size\":512}");
    // The six entries are, in export order: top 0, the escaped name 1, the raw name 2, sub 3, its
    // file f 4 and mnt 5.
    const ExportReadResult read = readBytes(json);
    QVERIFY2(read.ok(), qPrintable(read.message()));
    const ScanArchive& archive = read.archive;
    QCOMPARE(archive.size(), 6u);
    // The top name gains a trailing slash.
    QCOMPARE(archive.topPath(), QByteArray("/srv/data/"));
    // The cluster size comes from the metadata object's cluster_size field.
    QCOMPARE(archive.clusterSize.value_or(0), uint64_t(512));
    QCOMPARE(archive.name(1), QByteArray("a\"b\\c\nd\xc3\xa9\xf0\x9f\x98\x80"));
    QCOMPARE(archive.name(2), QByteArray("\xff raw"));

    // Folders are addressed by entry index, with 0 the top; the listing holds direct children
    // only, in export order.
    const FolderListing top = archive.list(0, 4096);
    QVERIFY(top.listed);
    QCOMPARE(top.entries.size(), size_t(4));
    const FolderEntry file = top.entries[0];
    QVERIFY(!file.isFolder);
    QVERIFY(file.hasModified && file.hasMode);
    QCOMPARE(file.modified, int64_t(983710923));
    QCOMPARE(file.sums, (FolderSums{10, 4096}));
    const FolderEntry raw = top.entries[1];
    QVERIFY(!raw.hasModified && !raw.hasMode); // nothing made up where the export says nothing
    const FolderEntry sub = top.entries[2];
    QVERIFY(sub.isFolder);
    QCOMPARE(sub.sums, (FolderSums{4096, 8192}));
    const FolderEntry mount = top.entries[3];
    QVERIFY(mount.isFolder); // another file system: a mount point, which adds nothing
    QCOMPARE(mount.sums, FolderSums{});

    // findFolder returns the entry index that list() expects: 3 for sub.
    QCOMPARE(archive.findFolder("sub").value_or(0), 3u);
    QVERIFY(!archive.findFolder("nothing"));
    QVERIFY(!archive.findFolder("a\"b\\c\nd\xc3\xa9\xf0\x9f\x98\x80")); // a file, not a folder
    QCOMPARE(archive.list(3, 4096).entries.size(), size_t(1));
}

void ExportReaderTest::writerAndDate_data()
{
    // What the header says of who wrote it and when; a value of another kind
    // is passed over, never a reason to refuse the file.
    QTest::addColumn<QByteArray>("metadata");
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<qint64>("timestamp"); // -1: none
    QTest::newRow("ncdu") << QByteArray(R"({"progname":"ncdu","progver":"1.19","timestamp":1700000000})")
                          << QByteArray("ncdu") << QByteArray("1.19") << qint64(1700000000);
    QTest::newRow("nothing said") << QByteArray("{}") << QByteArray() << QByteArray() << qint64(-1);
    // A progver that is a number and a timestamp that is a string are both dropped, but the name
    // still counts.
    QTest::newRow("odd kinds") << QByteArray(R"({"progname":"gdu","progver":5,"timestamp":"today"})")
                               << QByteArray("gdu") << QByteArray() << qint64(-1);
    // A timestamp that is not a whole number is dropped as well.
    QTest::newRow("fractional time") << QByteArray(R"({"timestamp":1.5,"progver":"v5.25.0"})") << QByteArray()
                                     << QByteArray("v5.25.0") << qint64(-1);
}

void ExportReaderTest::writerAndDate()
{
    QFETCH(QByteArray, metadata);
    QFETCH(QByteArray, program);
    QFETCH(QByteArray, version);
    QFETCH(qint64, timestamp);
    const ExportReadResult read = readBytes(wrap(R"([{"name":"/srv"}])", metadata));
    QVERIFY2(read.ok(), qPrintable(read.message()));
    QCOMPARE(read.archive.programName, program);
    QCOMPARE(read.archive.programVersion, version);
    QCOMPARE(read.archive.timestamp.value_or(-1), timestamp);
}

void ExportReaderTest::sumsFollowTheWalkRules()
{
    // Hard links count once within one sub-folder, in each sub-folder that holds
    // them; directly in the listed folder every name counts. A folder on another
    // device and excluded entries add nothing.
    const QByteArray link = "\"asize\":1000,\"ino\":42,\"hlnkc\":true,\"nlink\":3";
    const QByteArray json = wrap(
        "[{\"name\":\"/t\",\"dev\":1},"
        "{\"name\":\"top1\"," + link + "},{\"name\":\"top2\"," + link + "},"
        "[{\"name\":\"a\"},{\"name\":\"x\"," + link + "},[{\"name\":\"deep\"},{\"name\":\"y\"," + link + "}]],"
        "[{\"name\":\"b\"},{\"name\":\"z\"," + link + "},{\"name\":\"skip\",\"asize\":5,\"excluded\":\"pattern\"}],"
        "[{\"name\":\"c\"},[{\"name\":\"other\",\"dev\":2},{\"name\":\"big\",\"asize\":99999}],{\"name\":\"w\",\"asize\":1}],"
        "[{\"name\":\"unread\",\"read_error\":true}]]");
    const ExportReadResult read = readBytes(json);
    QVERIFY2(read.ok(), qPrintable(read.message()));
    const FolderListing top = read.archive.list(0, 4096);
    QCOMPARE(entryNamed(top, "top1").sums, (FolderSums{1000, 4096}));
    QCOMPARE(entryNamed(top, "top2").sums, (FolderSums{1000, 4096}));
    QCOMPARE(entryNamed(top, "a").sums, (FolderSums{1000, 4096}));
    QCOMPARE(entryNamed(top, "b").sums, (FolderSums{1000, 4096}));
    QCOMPARE(entryNamed(top, "c").sums, (FolderSums{1, 4096}));
    QCOMPARE(entryNamed(top, "unread").sums, FolderSums{});
    // A folder with read_error has empty sums, and its own listing reports listed as false.
    const FolderListing unread = read.archive.list(*read.archive.findFolder("unread"), 4096);
    QVERIFY(!unread.listed);
}

void ExportReaderTest::compressedAndPlainAlike()
{
    const QByteArray json = wrap("[{\"name\":\"/x\"},{\"name\":\"f\",\"asize\":123}]");
    Fixture fx;
    fx.write("e.json.gz", gzipMember(json));
    const ExportReadResult read = ExportReader::readFile(fx.path("e.json.gz"));
    QVERIFY2(read.ok(), qPrintable(read.message()));
    QCOMPARE(read.archive.list(0, 4096).entries.at(0).sums.actual, uint64_t(123));

    // Cut short: zlib notices the stream ends early.
    const QByteArray packed = gzipMember(json);
    // Dropping 12 bytes removes the 8-byte gzip trailer and the end of the deflate data.
    fx.write("cut.json.gz", packed.left(packed.size() - 12));
    const ExportReadResult cut = ExportReader::readFile(fx.path("cut.json.gz"));
    QVERIFY(!cut.ok());
    // A fault met while reading carries a byte offset; a file that cannot be opened carries none.
    QVERIFY(cut.hasOffset);

    const ExportReadResult missing = ExportReader::readFile(fx.path("none.json"));
    QVERIFY(!missing.ok());
    QVERIFY(!missing.hasOffset);
    // The message is the system's text for the error, with no offset prefix.
    QCOMPARE(missing.message(), QString::fromLocal8Bit(std::strerror(ENOENT)));
}

void ExportReaderTest::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The header "[1,2,{}," is 8 bytes and this top is 14, so in rows built from it the comma
    // after top sits at byte 22 and the next entry starts at 23.
    const QByteArray top = "[{\"name\":\"/t\"}";
    QTest::newRow("empty") << QByteArray() << "at byte 0: the file ends early (expected a scan export begins with '[')";
    QTest::newRow("not json") << QByteArray("hello") << "at byte 0: 'h' where a scan export begins with '[' was expected";
    QTest::newRow("major 2") << QByteArray("[2,0,{},[{\"name\":\"/\"}]]") << "at byte 1: format version 2 is not supported (only 1 is read)";
    QTest::newRow("minor too big") << QByteArray("[1,10001,{},[{\"name\":\"/\"}]]") << "at byte 3: minor format version 10001 is out of range (0 to 10000)";
    // Entry faults point at the entry's "{" (23), or at the "{" after a "[" (24).
    QTest::newRow("name missing") << wrap(top + ",{\"asize\":1}]") << "at byte 23: an entry without a name";
    // Value faults point at the value: "asize" spans 35 to 41, its colon is at 42, and the -1
    // starts at 43. "mode" is two bytes shorter, so its value sits at 42.
    QTest::newRow("asize negative") << wrap(top + ",{\"name\":\"f\",\"asize\":-1}]") << "at byte 43: \"asize\" is out of range: -1";
    QTest::newRow("asize too large") << wrap(top + ",{\"name\":\"f\",\"asize\":99999999999999999999}]") << "at byte 43: \"asize\" is out of range: (too large)";
    QTest::newRow("asize fraction") << wrap(top + ",{\"name\":\"f\",\"asize\":1.5}]") << "at byte 43: \"asize\" is out of range: (not a whole number)";
    QTest::newRow("mode too large") << wrap(top + ",{\"name\":\"f\",\"mode\":4294967296}]") << "at byte 42: \"mode\" is out of range: 4294967296";
    QTest::newRow("slash in name") << wrap(top + ",{\"name\":\"a/b\"}]") << "at byte 23: a name that is not a single name (\"a/b\")";
    QTest::newRow("dot-dot name") << wrap(top + ",[{\"name\":\"..\"}]]") << "at byte 24: a name that is not a single name (\"..\")";
    // chopped(1) takes off the "]" that wrap added, so the file ends at byte 39, right after
    // "asi".
    QTest::newRow("truncated") << wrap(top + ",{\"name\":\"f\",\"asi").chopped(1) << "at byte 39: the file ends early (expected '\"' closing the string)";
    QTest::newRow("truncated after entry") << QByteArray("[1,2,{},") + top + "," << "at byte 23: the file ends early (expected an entry ('{' or '['))";
    QTest::newRow("unclosed export") << QByteArray("[1,2,{},") + top + "]" << "at byte 23: the file ends early (expected ']' closing the export)";
    QTest::newRow("raw newline in a string") << wrap("[{\"name\":\"/t\nx\"}]") << "at byte 20: a control character (byte 0x0a) inside a string";
    QTest::newRow("bad escape") << wrap("[{\"name\":\"/t\\x\"}]") << "at byte 20: a bad escape in a string";
    QTest::newRow("garbage after") << wrap(top + "]") + "x" << "at byte 24: 'x' after the end of the export";
    QTest::newRow("empty folder array") << wrap(top + ",[]]") << "at byte 24: ']' where an entry's info object was expected";
    // The first "[" after the colon is at byte 26, and byte 90 = 26 + 64 is the bracket that opens
    // a 65th level.
    QTest::newRow("deep unknown value") << wrap("[{\"name\":\"/t\",\"x\":" + QByteArray(100, '[')) << "at byte 90: a value nested deeper than 64 levels";
}

void ExportReaderTest::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const ExportReadResult read = readBytes(bytes);
    QVERIFY(!read.ok());
    QCOMPARE(read.message(), message);
    // After a failure the archive is left with no entries.
    QCOMPARE(read.archive.size(), 0u);
}

// Faults of the compressed data show where they are met, in our own words.
void ExportReaderTest::compressedFaults_data()
{
    // Offsets here count bytes after decompression: the JSON is 47 bytes, so faults found once all
    // of it has come out report 47.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray json = wrap("[{\"name\":\"/t\"},{\"name\":\"f\",\"asize\":5}]"); // 47 bytes
    const QByteArray member = gzipMember(json);
    QByteArray damaged = member;
    // The gzip trailer is a 4-byte CRC-32 followed by a 4-byte length, so size - 6 falls inside
    // the CRC.
    damaged[damaged.size() - 6] = char(damaged[damaged.size() - 6] ^ 0xff); // in the check sum
    QTest::newRow("damaged check sum") << damaged << "at byte 47: cannot read the file: the compressed data is damaged";
    QTest::newRow("bytes after the member") << member + "junk\n"
                                            << "at byte 47: cannot read the file: data that is not compressed after the compressed data";
    QTest::newRow("cut short") << member.left(30) << "at byte 19: cannot read the file: the compressed data ends early";
    // A second member is read as a continuation of the stream, so the fault is the JSON parser
    // seeing "[" after the export.
    QTest::newRow("a second member") << member + member << "at byte 47: '[' after the end of the export";
}

void ExportReaderTest::compressedFaults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const ExportReadResult read = readBytes(bytes);
    QCOMPARE(read.message(), message);
}

void ExportReaderTest::deepNesting()
{
    QByteArray json = "[1,2,{},[{\"name\":\"/d\"}";
    const int levels = 100000;
    for (int i = 0; i < levels; ++i)
        json += ",[{\"name\":\"d\"}";
    json += QByteArray(levels + 1, ']') + "]";
    const ExportReadResult read = readBytes(json);
    QVERIFY(!read.ok());
    QCOMPARE(read.error, QString("folders nested deeper than 65536 levels"));
    // The start is 22 bytes and each level adds 14. With the top at level 1, 65535 nested levels
    // are accepted, and the failure is at the "[" one byte past the comma that opens the next
    // level.
    QCOMPARE(read.errorOffset, uint64_t(22 + 14 * 65535 + 1));
}

void ExportReaderTest::gigabyteString()
{
    // 1 GiB of one name, as 1024 gzip members of 1 MiB each (a file of about a
    // megabyte): reading stops at the cap, long before the string ends.
    const QByteArray start = gzipMember("[1,2,{},[{\"name\":\"");
    const QByteArray mebibyte = gzipMember(QByteArray(1 << 20, 'a'));
    QByteArray file = start;
    for (int i = 0; i < 1024; ++i)
        file += mebibyte;
    file += gzipMember("\"}]]");
    Fixture fx;
    fx.write("huge.json.gz", file);
    const ExportReadResult read = ExportReader::readFile(fx.path("huge.json.gz"));
    QVERIFY(!read.ok());
    // Byte 17 is the name's opening quote, counted in decompressed bytes.
    QCOMPARE(read.message(), QString("at byte 17: a string longer than 65535 bytes"));
}

void ExportReaderTest::memoryLimit()
{
    // Many small entries in folders of 250: the tree stops growing at the
    // limit, with a reason, at the entry that needs a second block.
    QByteArray json = "[1,2,{},[{\"name\":\"/m\"}";
    // 300 folders of 1 info object plus 250 files make 75301 entries with the top; a folder's
    // entry starts at its "[".
    std::vector<uint64_t> entryAt{0}; // where each entry starts; the top is entry 0
    for (int folder = 0; folder < 300; ++folder) {
        json += ",[";
        // size() - 1 is the "[" just appended, where the folder's entry begins.
        entryAt.push_back(uint64_t(json.size()) - 1);
        json += "{\"name\":\"d\"}";
        for (int i = 0; i < 250; ++i) {
            json += ',';
            entryAt.push_back(uint64_t(json.size()));
            json += "{\"name\":\"f\"}";
        }
        json += ']';
    }
    json += "]]";
    // The limit is 4 MiB.
    const ExportReadResult read = readWithLimit(json, 4 << 20);
    QVERIFY(!read.ok());
    QCOMPARE(read.error, QString("the export needs more memory than is to spare"));
    // Past the entry (a file, or a folder's info object), where the append failed.
    QCOMPARE(read.errorOffset, entryAt[65536] + (json[qsizetype(entryAt[65536])] == '[' ? 13 : 12));
    // Read without the cap, the same export succeeds, so the failure comes from the limit alone.
    QVERIFY(readBytes(json).ok());
}

// One folder of many entries: its listing, which a report holds whole, counts
// against the limit as the tree does, and the read stops before it is made.
void ExportReaderTest::wideFolderCountsItsListing()
{
    QByteArray json = "[1,2,{},[{\"name\":\"/w\"}";
    for (int i = 0; i < 70000; ++i)
        json += ",{\"name\":\"f\"}";
    json += "]]";
    // The tree alone (two blocks of entries and the names) fits in 16 MB; its
    // listing of 70,000 entries does not.
    const ExportReadResult read = readWithLimit(json, 16 << 20);
    QVERIFY(!read.ok());
    QCOMPARE(read.error, QString("the export needs more memory than is to spare"));
    // Each file entry is 13 bytes including its comma, so this counts the entries read before the
    // failure.
    const uint64_t entries = (read.errorOffset - 22) / 13;
    QVERIFY2(entries > 40000 && entries < 60000, QByteArray::number(quint64(entries)));
    QVERIFY(readBytes(json).ok());
}

QTEST_GUILESS_MAIN(ExportReaderTest)
#include "tst_exportreader.moc"
