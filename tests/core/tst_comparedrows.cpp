/*
 * Checks how a comparison of two scans becomes rows and text. CompareSides pairs the before and
 * after entries by name into rows in a fixed order, and SortComparedRows reorders a copy of those
 * rows by a column and direction. ComparedSizeText and ComparedChangeText render sizes and changes
 * in a display unit and locale. OldFolderOf maps a folder under the new base to its path under the
 * old base. One shared fixture holds every row status, so each sort case is checked against the
 * same seven rows.
 */
#include "compare/ComparedRows.h"
#include "format/LocaleFormat.h"
#include "format/NumberFormat.h"

#include <QTest>

namespace {

// Builds one side's entry from a name, its allocated bytes and whether that size is uncertain.
SideEntry entry(const char* name, uint64_t allocated, bool uncertain = false)
{
    return {QByteArray(name), allocated, uncertain};
}

// One comparison with every status: grown, shrunk, new, removed, same and
// an uncertain growth larger than any other change.
ScanComparison everyStatus()
{
    CompareSide before;
    before.entries = {entry("grew", 1000), entry("shrank", 5000), entry("gone", 700), entry("kept", 300),
                      entry("unsure", 100, true), entry("alpha", 10)};
    CompareSide after;
    after.entries = {entry("grew", 4000), entry("shrank", 1000), entry("born", 2000), entry("kept", 300),
                     entry("unsure", 900000), entry("alpha", 10)};
    return CompareSides(std::move(before), std::move(after));
}

// Reduces rows to their names in current order, so a whole ordering can be compared to a list in
// one QCOMPARE.
QByteArrayList names(const std::vector<ComparedRow>& rows)
{
    QByteArrayList out;
    for (const ComparedRow& row : rows)
        out << row.name;
    return out;
}

} // namespace

class ComparedRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sortsByEachColumn_data();
    void sortsByEachColumn();
    void changeDescendingIsTheComparisonsOrder();
    void texts();
    void oldFolderOf_data();
    void oldFolderOf();
};

void ComparedRowsTest::sortsByEachColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QByteArrayList>("order");
    // The comparison's order: grew +3000, born +2000, alpha 0, kept 0, unsure
    // (uncertain: as no change), gone -700, shrank -4000.
    QTest::newRow("name ascending") << int(ComparedNameColumn) << true
                                    << QByteArrayList{"alpha", "born", "gone", "grew", "kept", "shrank", "unsure"};
    QTest::newRow("name descending") << int(ComparedNameColumn) << false
                                     << QByteArrayList{"unsure", "shrank", "kept", "grew", "gone", "born", "alpha"};
    // Ties (alpha and kept are both "same") keep the comparison's order.
    QTest::newRow("status ascending") << int(ComparedStatusColumn) << true
                                      << QByteArrayList{"grew", "born", "shrank", "gone", "unsure", "alpha", "kept"};
    // A missing old size comes below every size.
    QTest::newRow("old size ascending") << int(ComparedOldSizeColumn) << true
                                        << QByteArrayList{"born", "alpha", "unsure", "kept", "gone", "grew", "shrank"};
    // Worked from the sizes, old sizes ascending run born (none), alpha 10, unsure 100, kept 300,
    // gone 700, grew 1000 and shrank 5000. New sizes descending run from unsure 900000 down to
    // alpha 10, with gone, which has no new size, last.
    QTest::newRow("new size descending") << int(ComparedNewSizeColumn) << false
                                         << QByteArrayList{"unsure", "grew", "born", "shrank", "kept", "alpha", "gone"};
    // Alpha, kept and unsure all count as a change of zero. They stay in the comparison's order in
    // both directions rather than being reversed with the rest.
    QTest::newRow("change ascending") << int(ComparedChangeColumn) << true
                                      << QByteArrayList{"shrank", "gone", "alpha", "kept", "unsure", "born", "grew"};
    QTest::newRow("change descending") << int(ComparedChangeColumn) << false
                                       << QByteArrayList{"grew", "born", "alpha", "kept", "unsure", "gone", "shrank"};
}

void ComparedRowsTest::sortsByEachColumn()
{
    QFETCH(int, column);
    QFETCH(bool, ascending);
    QFETCH(QByteArrayList, order);
    std::vector<ComparedRow> rows = everyStatus().rows;
    // From a shuffled start, as after an earlier sort by another column.
    std::reverse(rows.begin(), rows.end());
    // A stable sort that only kept input order would leave tied rows backwards here, so the
    // expected tie orders show the sort breaks ties by the comparison's own order.
    SortComparedRows(rows, column, ascending);
    QCOMPARE(names(rows), order);
}

void ComparedRowsTest::changeDescendingIsTheComparisonsOrder()
{
    const ScanComparison comparison = everyStatus();
    std::vector<ComparedRow> rows = comparison.rows;
    SortComparedRows(rows, ComparedNameColumn, false);
    // Sorting by change descending after an earlier sort must restore the comparison's order
    // exactly, ties included, so that order is itself change descending.
    SortComparedRows(rows, ComparedChangeColumn, false);
    QCOMPARE(names(rows), names(comparison.rows));
}

void ComparedRowsTest::texts()
{
    const LocaleFormat english(QLocale(QLocale::English, QLocale::UnitedStates));
    const LocaleFormat german(QLocale(QLocale::German, QLocale::Germany));
    const DisplayUnit kb = DisplayUnit::kilobytes();
    QCOMPARE(ComparedSizeText(std::nullopt, kb, english), QString());
    // 1263616 bytes divided by 1024 is 1234 KB, shown with the locale's group separator: a comma
    // in US English and a point in German.
    QCOMPARE(ComparedSizeText(uint64_t(1263616), kb, english), QStringLiteral("1,234KB"));
    QCOMPARE(ComparedSizeText(uint64_t(1263616), kb, german), QStringLiteral("1.234KB"));
    QCOMPARE(ComparedChangeText(ByteChange::between(0, 1263616), kb, english), QStringLiteral("+1,234KB"));
    // A drop from 57344 bytes to none is 56 KB with a minus sign, while an unchanged pair shows 0
    // with no sign.
    QCOMPARE(ComparedChangeText(ByteChange::between(57344, 0), kb, english), QStringLiteral("-56KB"));
    QCOMPARE(ComparedChangeText(ByteChange::between(100, 100), kb, english), QStringLiteral("0KB"));
    // A change too small to show in the unit has no sign.
    QCOMPARE(ComparedChangeText(ByteChange::between(0, 100), DisplayUnit::megabytes(), english), QStringLiteral("0MB"));
}

void ComparedRowsTest::oldFolderOf_data()
{
    QTest::addColumn<QByteArray>("oldBase");
    QTest::addColumn<QByteArray>("newBase");
    QTest::addColumn<QByteArray>("newFolder");
    QTest::addColumn<QByteArray>("expected"); // "<none>" for nothing
    // With an empty old base, the result is only the part of the folder below the new base, so the
    // base itself maps to an empty path.
    QTest::newRow("the base itself") << QByteArray("") << QByteArray("/srv/data/") << QByteArray("/srv/data/") << QByteArray("");
    QTest::newRow("below the base") << QByteArray("") << QByteArray("/srv/data/") << QByteArray("/srv/data/photos/2001/")
                                    << QByteArray("photos/2001/");
    // The part below the new base, docs/, is appended to the old base, which gives home/ann/docs/.
    QTest::newRow("lined up below the old top") << QByteArray("home/ann/") << QByteArray("/home/bob/")
                                                << QByteArray("/home/bob/docs/") << QByteArray("home/ann/docs/");
    QTest::newRow("above the base") << QByteArray("") << QByteArray("/srv/data/") << QByteArray("/srv/") << QByteArray("<none>");
    // A sibling whose name starts with the base's is not below it.
    QTest::newRow("a longer sibling") << QByteArray("") << QByteArray("/srv/data/") << QByteArray("/srv/data2/")
                                      << QByteArray("<none>");
}

void ComparedRowsTest::oldFolderOf()
{
    QFETCH(QByteArray, oldBase);
    QFETCH(QByteArray, newBase);
    QFETCH(QByteArray, newFolder);
    QFETCH(QByteArray, expected);
    const std::optional<QByteArray> found = OldFolderOf(oldBase, newBase, newFolder);
    // value_or puts the marker in place of an empty optional, so both outcomes compare as one
    // QByteArray column.
    QCOMPARE(found.value_or("<none>"), expected);
}

QTEST_GUILESS_MAIN(ComparedRowsTest)
#include "tst_comparedrows.moc"
