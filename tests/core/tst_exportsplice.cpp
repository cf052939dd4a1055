#include "exchange/ExportReader.h"
#include "exchange/ExportWriter.h"
#include "support/Fixture.h"

#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct stat folderStat()
{
    struct stat st {};
    st.st_mode = S_IFDIR | 0755;
    st.st_dev = 7;
    st.st_size = 4096;
    return st;
}

struct stat fileStat(int size)
{
    struct stat st {};
    st.st_mode = S_IFREG | 0644;
    st.st_dev = 7;
    st.st_size = size;
    st.st_nlink = 1;
    return st;
}

// A folder of `files` files: named f0, f1, ..., of sizes base, base + 1, ...
void folder(WalkVisitor& visitor, const char* name, int files, int base, bool complete)
{
    visitor.enterFolder(name, folderStat());
    for (int i = 0; i < files; ++i)
        visitor.file(("f" + std::to_string(i)).c_str(), fileStat(base + i));
    visitor.listed(complete);
    visitor.leaveFolder();
}

// Writes an export into the fixture's `name` through `write`; returns its bytes.
QByteArray exportOf(Fixture& fx, const char* name, size_t memoryBudget, const std::function<void(ExportWriter&)>& write,
                    uint64_t* spilled = nullptr)
{
    const QByteArray path = fx.path(name);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return {};
    {
        ExportWriter::Header header;
        header.memoryBudget = memoryBudget;
        ExportWriter writer(fd, header);
        write(writer);
        if (writer.finish() != 0)
            return {};
        if (spilled)
            *spilled = writer.spilled();
    }
    ::close(fd);
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The top folder's visits around its sub-folders A (wide, read in part), B
// (wide), C (small, read in part); `subFolders` tells those three.
void topFolder(ExportWriter& writer, const std::function<void()>& subFolders)
{
    writer.enterFolder("/top", folderStat());
    writer.listed(true);
    writer.file("a", fileStat(1));
    subFolders();
    writer.leaveFolder();
}

} // namespace

class ExportSpliceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void partsComeOutInTreeOrder_data();
    void partsComeOutInTreeOrder();
};

void ExportSpliceTest::partsComeOutInTreeOrder_data()
{
    QTest::addColumn<bool>("temporaryFolder");
    QTest::newRow("waiting in a temporary file") << true;
    // No temporary file to be had: what waits stays in memory, the export whole.
    QTest::newRow("no temporary folder") << false;
}

// Parts written out of order by other threads, past the memory budget, come
// out as one thread writes them; folders read in part are marked whether their
// head was still at hand or had gone out of the thread's block already.
void ExportSpliceTest::partsComeOutInTreeOrder()
{
    QFETCH(bool, temporaryFolder);
    Fixture fx;
    const int wide = 4000; // files: more than one block of a thread
    const QByteArray inOrder = exportOf(fx, "one.json", ExportSplicer::defaultMemoryBudget, [&](ExportWriter& writer) {
        topFolder(writer, [&] {
            folder(writer, "A", wide, 1000, false);
            folder(writer, "B", wide, 100000, true);
            folder(writer, "C", 5, 10, false);
        });
    });
    QVERIFY(!inOrder.isEmpty());

    const QByteArray temporary = qgetenv("TMPDIR");
    if (!temporaryFolder)
        qputenv("TMPDIR", fx.path("missing"));
    uint64_t spilled = 0;
    const QByteArray spliced = exportOf(fx, "three.json", 64 * 1024, [&](ExportWriter& writer) {
        WalkVisitor& first = *writer.threadVisitor(1);
        WalkVisitor& second = *writer.threadVisitor(2);
        topFolder(writer, [&] {
            WalkPart* a = writer.handOff();
            WalkPart* b = writer.handOff();
            QVERIFY(a && b);
            writer.placePart(a);
            writer.placePart(b);
            folder(writer, "C", 5, 10, false);
            // B is written before A, the part in front of it: it has to wait.
            second.beginPart(b);
            folder(second, "B", wide, 100000, true);
            second.endPart();
            first.beginPart(a);
            folder(first, "A", wide, 1000, false);
            first.endPart();
        });
    }, &spilled);
    if (temporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", temporary);
    QCOMPARE(spliced, inOrder);
    QCOMPARE(spilled > 0, temporaryFolder);

    const ExportReadResult read = ExportReader::readFile(fx.path("three.json"));
    QVERIFY2(read.ok(), qPrintable(read.message()));
    for (const auto& [name, unread] : {std::pair{"A", true}, {"B", false}, {"C", true}, {"", false}})
        QVERIFY2(read.archive.node(read.archive.findFolder(name).value()).is(ArchiveNode::readError) == unread, name);
    const FolderListing b = read.archive.list(read.archive.findFolder("B").value(), 0);
    QCOMPARE(b.entries.size(), size_t(wide));
    QCOMPARE(b.entries.back().sums.actual, uint64_t(100000 + wide - 1));
}

QTEST_GUILESS_MAIN(ExportSpliceTest)
#include "tst_exportsplice.moc"
