/*
 * Tests ListSubfolders and SortFolderNames, both ordered by a locale collator wrapped with
 * CaseInsensitive. Each test builds folders in a Fixture, then lists or sorts them and checks
 * which names come back and in what order. The listing test also gathers the text that
 * ScanProgressText makes for each name passed to the callback.
 */
#include "format/LocaleFormat.h"
#include "navigation/ScanProgressText.h"
#include "navigation/Subfolders.h"
#include "support/Fixture.h"

#include <QTest>

class SubfoldersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsFoldersInTreeOrder();
    void unreadableOrMissingFolderGivesNone();
    void sortOrder_data();
    void sortOrder();
};

void SubfoldersTest::listsFoldersInTreeOrder()
{
    Fixture f;
    for (const char* dir : {"b", "A", "c", ".hidden", "Zeta", "caf\xe9"})
        f.mkdir(dir);
    // The plain file and the symlink to "A" are not in the expected six names, so only real
    // folders are listed.
    f.file("file.txt", 10);
    f.symlink("A", "link-to-folder");
    const QCollator order = CaseInsensitive(LocaleFormat(QLocale(QStringLiteral("en_US"))).collator);
    QStringList status;
    const ScanProgressText texts(f.root());
    const QVector<QByteArray> names =
        ListSubfolders(f.root(), order, [&](const QByteArray& name) { status << texts.subfolder(name); });

    QCOMPARE(names.size(), 6);
    QVERIFY(names.contains(QByteArray("caf\xe9")));
    // The "caf\xe9" name is a lone Latin-1 byte rather than UTF-8, so only its presence is
    // checked; the other names must follow the case-insensitive order, with ".hidden" first.
    QVector<QByteArray> valid = names;
    valid.removeAll(QByteArray("caf\xe9"));
    QCOMPARE(valid, (QVector<QByteArray>{".hidden", "A", "b", "c", "Zeta"}));
    const QString root = QString::fromUtf8(f.root());
    // The callback runs once per listed folder, giving six status lines.
    QCOMPARE(status.size(), 6);
    QVERIFY(status.contains("Scanning " + root + "Zeta/"));
    QVERIFY(status.contains("Scanning " + root + ".hidden/"));
}

void SubfoldersTest::unreadableOrMissingFolderGivesNone()
{
    Fixture f;
    f.mkdir("locked");
    f.mkdir("locked/inside");
    const QCollator order = CaseInsensitive(LocaleFormat(QLocale(QStringLiteral("en_US"))).collator);
    int calls = 0;
    auto count = [&](const QByteArray&) { ++calls; };
    QVERIFY(ListSubfolders(f.root() + "missing/", order, count).isEmpty());
    // The locked case runs only when DropPermissionOverride returns true. Mode 0755 is restored
    // before the check, so a failing QVERIFY never leaves the folder locked.
    if (DropPermissionOverride()) {
        f.chmod("locked", 0);
        const QVector<QByteArray> names = ListSubfolders(f.root() + "locked/", order, count);
        f.chmod("locked", 0755);
        QVERIFY(names.isEmpty());
    }
    // Neither the missing folder nor the locked one passed any name to the callback.
    QCOMPARE(calls, 0);
}

void SubfoldersTest::sortOrder_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("case ignored") << "en_US" << QStringList{"beta", "Alpha", "gamma", "Delta"}
                                  << QStringList{"Alpha", "beta", "Delta", "gamma"};
    // With case ignored, "b" and "B" tie, so bytes decide: 0x42 sorts before 0x62.
    QTest::newRow("same but case: bytes decide") << "en_US" << QStringList{"b", "B", "a"}
                                                 << QStringList{"a", "B", "b"};
    QTest::newRow("umlauts with their letter") << "de_DE" << QStringList{"Zebra", "\u00c4pfel", "Birne"}
                                               << QStringList{"\u00c4pfel", "Birne", "Zebra"};
    // An empty list stays empty.
    QTest::newRow("empty") << "en_US" << QStringList{} << QStringList{};
}

void SubfoldersTest::sortOrder()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    QVector<QByteArray> bytes;
    for (const QString& name : names)
        bytes << name.toUtf8();
    SortFolderNames(bytes, CaseInsensitive(LocaleFormat(QLocale(locale)).collator));
    QStringList result;
    for (const QByteArray& name : bytes)
        result << QString::fromUtf8(name);
    QCOMPARE(result, sorted);
}

QTEST_GUILESS_MAIN(SubfoldersTest)
#include "tst_subfolders.moc"
