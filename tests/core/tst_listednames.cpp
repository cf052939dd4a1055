#include "scan/walk/ListedNames.h"

#include <QTest>

#include <dirent.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// A getdents64 batch of `names`, records padded to 8 bytes as the kernel pads them.
std::vector<char> batch(const std::vector<QByteArray>& names)
{
    std::vector<char> bytes;
    for (const QByteArray& name : names) {
        const size_t size = (offsetof(struct dirent64, d_name) + size_t(name.size()) + 1 + 7) & ~size_t(7);
        const size_t at = bytes.size();
        bytes.resize(at + size, '\0');
        auto* entry = reinterpret_cast<struct dirent64*>(bytes.data() + at);
        entry->d_reclen = static_cast<unsigned short>(size);
        std::memcpy(entry->d_name, name.constData(), size_t(name.size()));
    }
    return bytes;
}

} // namespace

class ListedNamesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesOutliveTheirBlocks();
};

// Names come back in listing order without "." and ".."; a name taken out stays
// whole, a C string, after the blocks are gone, and writing to it leaves the
// names that share its block alone.
void ListedNamesTest::namesOutliveTheirBlocks()
{
    QList<QByteArray> kept;
    {
        ListedNames names;
        const std::vector<char> first = batch({".", "alpha", "..", "b\xff\n"});
        const std::vector<char> second = batch({"gamma"});
        names.addBatch(first.data(), ssize_t(first.size()));
        names.addBatch(second.data(), ssize_t(second.size()));
        names.addBatch(first.data(), 0); // an empty batch adds nothing
        QCOMPARE(names.size(), size_t(3));
        names.forEach([&](QByteArray& block, const char* name, qsizetype length) {
            kept << ListedNames::name(block, name, length);
            return true;
        });
    }
    QCOMPARE(kept, (QList<QByteArray>{"alpha", "b\xff\n", "gamma"}));
    for (const QByteArray& name : kept)
        QCOMPARE(std::strlen(name.constData()), size_t(name.size()));
    kept[0][0] = 'A';
    kept[0].append("bet");
    QCOMPARE(kept, (QList<QByteArray>{"Alphabet", "b\xff\n", "gamma"}));

    // A visit that returns false ends the walk through the names.
    ListedNames names;
    const std::vector<char> bytes = batch({"a", "b", "c"});
    names.addBatch(bytes.data(), ssize_t(bytes.size()));
    int visited = 0;
    names.forEach([&](QByteArray&, const char*, qsizetype) { return ++visited < 2; });
    QCOMPARE(visited, 2);
}

QTEST_GUILESS_MAIN(ListedNamesTest)
#include "tst_listednames.moc"
