/*
 * Tests how report rows are sorted: the order SortReportRows gives for each column and direction,
 * that it matches CompareReportRows with ties broken by collated name and then raw bytes, where a
 * "(Files)" summary row lands next to a real folder of that name, and that the C locale's bytewise
 * path still follows the collator's keys. Each test builds rows with TestRow, sorts them under a
 * LocaleFormat made from a QLocale, and reads the result back through RowNames or rawName. The
 * last test covers the status-bar text, the column captions, and how a header click changes the
 * SortState.
 */
#include "format/LocaleFormat.h"
#include "report/ReportRow.h"
#include "report/ReportSort.h"
#include "support/RowNames.h"
#include "support/TestRows.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <algorithm>

namespace {

// Passes the name as UTF-8 bytes, because TestRow takes a raw name; the tests that need names that
// are not UTF-8 call TestRow directly.
ReportRow row(const QString& name, int image, const QStringList& columns)
{
    return TestRow(name.toUtf8(), image, columns);
}

// Seven rows that mix files and folders, two names differing only in case, empty fields, and ties
// on efficiency, slice, actual size and modified time, so that the tie-breaking shows in
// columns().
ReportRows sampleRows()
{
    return {
        row("beta", DocumentImage, {"1,234KB", "1,236KB", "99%", "12.5%", "10.0", "3/4/2001 1:02:03 PM", "a"}),
        row("Alpha", DocumentImage, {"987KB", "988KB", "99%", "9.8%", "4.0", "12/31/1999 11:59:59 PM", "s"}),
        row("alpha", DocumentImage, {"0KB", "4KB", "0%", "0.3%", "", "1/1/2001", "ra"}),
        row("docs", ClosedFolderImage, {"20,000KB", "21,000KB", "95%", "84.0%", "", "6/1/2001 9:00:00 AM", "d"}),
        row("(Files)", ClosedFolderImage, {"2,221KB", "2,228KB", "100%", "8.9%", "", "", ""}),
        row("(Free Space)", ClosedFolderImage, {"5,000,000KB", "5,000,000KB", "100%", "", "", "", ""}),
        row("Zeta", ClosedFolderImage, {"0KB", "0KB", "100%", "0.0%", "", "6/1/2001 9:00:00 AM", "d"}),
    };
}

} // namespace

class ReportSortTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void columns_data();
    void columns();
    void orderAgreesWithComparison_data();
    void orderAgreesWithComparison();
    void sameRowsSameOrder();
    void filesRowAfterAFolderOfItsName_data();
    void filesRowAfterAFolderOfItsName();
    void namesOrderAsTheCollatorsKeys_data();
    void namesOrderAsTheCollatorsKeys();
    void emptyAndSingle();
    void statusAndClicks();
};

void ReportSortTest::columns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("expected");
    // Folders come before files; inside each group names follow the en_US collator, so "alpha"
    // comes before "Alpha".
    const QStringList nameAsc{"(Files)", "(Free Space)", "docs", "Zeta", "alpha", "Alpha", "beta"};
    QTest::newRow("name ascending: folders and summary rows first") << 0 << true << nameAsc;
    // Descending reverses both the group order and the name order inside each group.
    QTest::newRow("name descending: files first, both reversed")
        << 0 << false << QStringList{"beta", "Alpha", "alpha", "Zeta", "docs", "(Free Space)", "(Files)"};
    // ties keep name order whatever the direction
    QTest::newRow("actual ascending: digits only")
        << 1 << true << QStringList{"alpha", "Zeta", "Alpha", "beta", "(Files)", "docs", "(Free Space)"};
    // Allocated sizes, largest first: 5,000,000 down to Zeta's 0.
    QTest::newRow("allocated descending")
        << 2 << false << QStringList{"(Free Space)", "docs", "(Files)", "beta", "Alpha", "alpha", "Zeta"};
    // Alpha and beta tie at 99%; (Files), (Free Space) and Zeta tie at 100%. Each tie stays in
    // ascending name order.
    QTest::newRow("efficiency ascending, ties in name order")
        << 3 << true << QStringList{"alpha", "docs", "Alpha", "beta", "(Files)", "(Free Space)", "Zeta"};
    // (Free Space) has no slice text and ranks as 0, which ties with Zeta's 0.0%. The tie is kept
    // in ascending name order even though this sort is descending.
    QTest::newRow("slice descending, empty ranks 0")
        << 4 << false << QStringList{"docs", "beta", "Alpha", "(Files)", "alpha", "(Free Space)", "Zeta"};
    // Empty versions sort first in name order; "10.0" precedes "4.0" because versions compare as
    // text.
    QTest::newRow("version ascending: text, empty first")
        << 5 << true << QStringList{"(Files)", "(Free Space)", "alpha", "docs", "Zeta", "beta", "Alpha"};
    // Rows with no time come first; the date-only "1/1/2001" still sorts by its date; docs and
    // Zeta share a time and stay in name order.
    QTest::newRow("modified ascending: no time first, then oldest")
        << 6 << true << QStringList{"(Files)", "(Free Space)", "Alpha", "alpha", "beta", "docs", "Zeta"};
    // Rows with no time go last, and the docs/Zeta tie still keeps ascending name order.
    QTest::newRow("modified descending")
        << 6 << false << QStringList{"docs", "Zeta", "beta", "alpha", "Alpha", "(Files)", "(Free Space)"};
    // This list holds each row's attribute letters, or the row's name where it has none.
    QTest::newRow("attributes ascending")
        << 7 << true << QStringList{"(Files)", "(Free Space)", "a", "d", "d", "ra", "s"};
}

void ReportSortTest::columns()
{
    QFETCH(int, column);
    QFETCH(bool, ascending);
    QFETCH(QStringList, expected);
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    ReportRows rows = sampleRows();
    SortReportRows(rows, {column, ascending}, format);
    // docs and Zeta both show "d", so the letters alone cannot tell their order; the two checks
    // after the comparison look at that tie directly.
    if (column == AttributesColumn) {
        QStringList letters;
        for (const ReportRow& r : rows)
            letters << (ShownText(r, AttributesColumn).isEmpty() ? r.name() : ShownText(r, AttributesColumn));
        QCOMPARE(letters, expected);
        QCOMPARE(rows[3].name(), "docs"); // "d" ties keep name order
        QCOMPARE(rows[4].name(), "Zeta");
    } else {
        QCOMPARE(RowNames(rows), expected);
    }
}

void ReportSortTest::orderAgreesWithComparison_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("count");
    QTest::newRow("en_US") << "en_US" << 300;
    QTest::newRow("C") << "C" << 300;
    // Enough rows for the sort to take two threads.
    QTest::newRow("en_US, many rows") << "en_US" << 20000;
    QTest::newRow("C, many rows") << "C" << 20000;
}

// The fast sort reads each text once; the order it gives must be the order of the
// row comparison, with ties in name order, for every column and direction.
void ReportSortTest::orderAgreesWithComparison()
{
    QFETCH(QString, locale);
    QFETCH(int, count);
    const LocaleFormat format{QLocale(locale)};
    // A fixed seed makes every run build the same rows, so a failure can be reproduced.
    QRandomGenerator random(42);
    ReportRows rows;
    const QStringList versions{"", "1.0", "10.0", "4.0", "4.0.1"};
    const QStringList attrs{"", "a", "d", "ha", "ra", "hd", "s"};
    for (int i = 0; i < count; ++i) {
        // Only fifteen distinct sizes occur (0 to 4 thousand plus 0 to 2), so many rows tie; the
        // allocated size is always 4KB more.
        const int kb = random.bounded(5) * 1000 + random.bounded(3);
        const bool file = random.bounded(2) == 0;
        // About one row in six has no time stamp, and the times are spread over five years.
        const QString stamp = random.bounded(6) == 0
            ? QString()
            : QStringLiteral("%1/%2/%3 %4:0%5:00 %6")
                  .arg(random.bounded(1, 13)).arg(random.bounded(1, 29)).arg(1998 + random.bounded(5))
                  .arg(random.bounded(1, 13)).arg(random.bounded(10)).arg(random.bounded(2) ? "AM" : "PM");
        // Names with a leading dot are hidden: "h" comes from the name. The two
        // spellings of an accented letter collate alike: their bytes decide.
        const QString accents[] = {QString(), QStringLiteral("\u00e9"), QStringLiteral("e\u0301")};
        // Names have an optional leading dot, one of 40 numbers, x or X, and an optional accent
        // written composed or decomposed, so many names collate alike and fall through to the
        // raw-byte tie-break.
        rows << row(QStringLiteral("%1n%2%3%4").arg(random.bounded(4) == 0 ? "." : "").arg(random.bounded(40))
                        .arg(random.bounded(2) ? "x" : "X").arg(accents[random.bounded(3)]),
                    file ? DocumentImage : ClosedFolderImage,
                    {QStringLiteral("%L1KB").arg(kb), QStringLiteral("%L1KB").arg(kb + 4), QStringLiteral("%1%").arg(random.bounded(101)),
                     random.bounded(8) == 0 ? QString() : QStringLiteral("%1.%2%").arg(random.bounded(100)).arg(random.bounded(10)),
                     versions[random.bounded(versions.size())], stamp, attrs[random.bounded(attrs.size())]});
    }
    // For each column and both directions, every neighbouring pair must not compare as greater.
    // Where a pair compares equal, its collated names and then its raw bytes must not decrease.
    for (int column = 0; column < ReportColumnCount; ++column) {
        for (bool ascending : {true, false}) {
            const SortState state{column, ascending};
            ReportRows sorted = rows;
            SortReportRows(sorted, state, format);
            ReportRows byName = rows;
            SortReportRows(byName, {0, true}, format);
            for (qsizetype i = 1; i < sorted.size(); ++i) {
                const int c = CompareReportRows(sorted[i - 1], sorted[i], state, format);
                QVERIFY2(c <= 0, qPrintable(QStringLiteral("column %1 %2 at %3").arg(column).arg(ascending).arg(i)));
                if (c == 0) {
                    const int order = format.collator.compare(sorted[i - 1].name(), sorted[i].name());
                    QVERIFY2(order < 0 || (order == 0 && sorted[i - 1].rawName <= sorted[i].rawName),
                             qPrintable(QStringLiteral("tie out of name order, column %1 at %2").arg(column).arg(i)));
                }
            }
        }
    }
}

void ReportSortTest::sameRowsSameOrder()
{
    const LocaleFormat format{QLocale(QStringLiteral("de_DE"))};
    ReportRows a = sampleRows();
    ReportRows b = sampleRows();
    std::reverse(b.begin(), b.end());
    // a and b start in opposite orders and each is re-sorted from the order the previous column
    // left, so equal names show the result depends only on the rows.
    for (int column = 0; column < ReportColumnCount; ++column) {
        SortReportRows(a, {column, false}, format);
        SortReportRows(b, {column, false}, format);
        QCOMPARE(RowNames(a), RowNames(b));
    }
}

void ReportSortTest::filesRowAfterAFolderOfItsName_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<bool>("summaryFirst"); // where the summary row stands before the sort
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("others");
    // A locale paired with the number of filler rows: 40 for a quick case, and 20,000 to reach the
    // threaded sort.
    struct Set { const char* locale; int others; };
    // C compares names as bytes; 20,000 rows take the sort's two threads.
    for (const Set set : {Set{"en_US", 40}, Set{"C", 40}, Set{"C", 20000}})
        for (int column = 0; column < ReportColumnCount; ++column)
            for (const bool ascending : {true, false})
                for (const bool summaryFirst : {false, true})
                    QTest::addRow("%s, %d others, column %d %s%s", set.locale, set.others, column,
                                  ascending ? "up" : "down", summaryFirst ? ", summary row first" : "")
                        << column << ascending << summaryFirst << QString::fromLatin1(set.locale) << set.others;
}

// A real folder named "(Files)" and the "(Files)" summary row tie on their
// names, and here on every other column too: the folder goes first whatever
// the column, the direction and the order the rows came in.
void ReportSortTest::filesRowAfterAFolderOfItsName()
{
    QFETCH(int, column);
    QFETCH(bool, ascending);
    QFETCH(bool, summaryFirst);
    QFETCH(QString, locale);
    QFETCH(int, others);
    ReportRows rows;
    // Filler folders get sizes from i % 97 and i % 89, so they spread around and tie with the two
    // "(Files)" rows on some columns.
    for (int i = 0; i < others; ++i)
        rows << row(QStringLiteral("folder %1").arg(i), ClosedFolderImage,
                    {QStringLiteral("%1KB").arg(i % 97), QStringLiteral("%1KB").arg(i % 89), "50%", "1.0%"});
    ReportRow folder = row("(Files)", ClosedFolderImage, {"30KB", "32KB", "93%", "2.0%"});
    // The only difference from the summary row built below is this kind, which makes isSummary()
    // false.
    folder.kind = RowKind::folder; // a folder without a time or a mode: it ties on every column
    const ReportRow summary = row("(Files)", ClosedFolderImage, {"30KB", "32KB", "93%", "2.0%"});
    QVERIFY(summary.isSummary());
    // The two rows are inserted next to each other in the middle, in the order summaryFirst picks.
    rows.insert(others / 2, summaryFirst ? summary : folder);
    rows.insert(others / 2 + 1, summaryFirst ? folder : summary);
    SortReportRows(rows, {column, ascending}, LocaleFormat(QLocale(locale)));
    // Returns the index of the "(Files)" row that is, or is not, the summary row.
    const auto at = [&](bool isSummary) {
        return std::find_if(rows.cbegin(), rows.cend(),
                            [&](const ReportRow& r) { return r.rawName == "(Files)" && r.isSummary() == isSummary; }) -
               rows.cbegin();
    };
    QVERIFY(at(false) < at(true));
}

void ReportSortTest::namesOrderAsTheCollatorsKeys_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("bytewise");
    QTest::newRow("C: names compared as bytes") << "C" << true;
    QTest::newRow("en_US: collation keys") << "en_US" << false;
}

// Where the C locale's names are compared as their bytes rather than through
// collation keys, the order must still be the one of the collator's keys:
// names beyond ASCII, code points past 16 bits, and bytes that are not UTF-8
// (read as the name shows them, so that two names can collate alike).
void ReportSortTest::namesOrderAsTheCollatorsKeys()
{
    QFETCH(QString, locale);
    QFETCH(bool, bytewise);
    const LocaleFormat format{QLocale(locale)};
    QCOMPARE(format.bytewiseCollation, bytewise);
    const QByteArray names[] = {"b", "B", "a", "ab", "a b", "Z", "_z", "10", "9", "\xc3\xa9", "e\xcc\x81", "z",
                                "\xef\xbd\xa1", "\xf0\x90\x80\x80", "\xef\xbf\xbd", "\xff\xfe", "\xfe",
                                "a\xff", "a\xef\xbf\xbd", "\xe6\x97\xa5"};
    ReportRows rows;
    // Each name is added once as a file and once as a folder, giving 40 rows.
    for (const QByteArray& name : names)
        for (const int image : {int(DocumentImage), int(ClosedFolderImage)})
            rows << TestRow(name, image, {"7KB", "8KB"});
    // The reference: folders first, then the collator's own keys, then the bytes.
    auto byName = [&](const ReportRow& a, const ReportRow& b) {
        // The reference order compares the collator's sort keys and then, where those are equal,
        // the raw bytes.
        const int c = format.collator.sortKey(a.name()).compare(format.collator.sortKey(b.name()));
        return c != 0 ? c < 0 : a.rawName < b.rawName;
    };
    auto before = [&](const ReportRow& a, const ReportRow& b) {
        // When one row is a file and the other is not, a comes first only if b is the file, so
        // folders lead.
        return a.isFile() != b.isFile() ? b.isFile() : byName(a, b);
    };
    ReportRows expected = rows;
    std::sort(expected.begin(), expected.end(), before);
    ReportRows sorted = rows;
    // The input is reversed so that an order already present in the rows cannot pass the check by
    // chance.
    std::reverse(sorted.begin(), sorted.end());
    SortReportRows(sorted, {NameColumn, true}, format);
    QCOMPARE(RowNames(sorted), RowNames(expected));
    // Raw names are compared as well, since distinct bytes can show as the same name.
    for (qsizetype i = 0; i < sorted.size(); ++i)
        QCOMPARE(sorted[i].rawName, expected[i].rawName);

    // Rows whose sizes tie are in the same order of names, files and folders mixed.
    std::stable_sort(expected.begin(), expected.end(), byName);
    SortReportRows(sorted, {AllocatedSizeColumn, false}, format);
    for (qsizetype i = 0; i < sorted.size(); ++i)
        QCOMPARE(sorted[i].rawName, expected[i].rawName);
}

// A sort of zero or one row leaves it as it was, whichever column and direction are asked for.
void ReportSortTest::emptyAndSingle()
{
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    ReportRows none;
    SortReportRows(none, {6, true}, format);
    QVERIFY(none.isEmpty());
    ReportRows one{row("only", DocumentImage, {"1KB"})};
    SortReportRows(one, {4, false}, format);
    QCOMPARE(RowNames(one), QStringList{"only"});
}

void ReportSortTest::statusAndClicks()
{
    // A default SortState reads as Allocated Size descending; every text starts with a space.
    QCOMPARE(SortStatusText({}), " Items sorted by Allocated Size (descending)");
    QCOMPARE(SortStatusText({0, true}), " Items sorted by Name (ascending)");
    const QStringList captions{"Name", "Actual size", "Allocated Size", "Efficiency", "Slice", "Version", "Modified", "Attributes"};
    // ColumnCaption follows the column numbers 0 to 7.
    for (int c = 0; c < 8; ++c)
        QCOMPARE(ColumnCaption(c), captions[c]);

    // The current column flips; another column starts ascending whatever came before.
    QCOMPARE(SortStateAfterColumnClick({2, false}, 2), (SortState{2, true}));
    QCOMPARE(SortStateAfterColumnClick({2, true}, 2), (SortState{2, false}));
    QCOMPARE(SortStateAfterColumnClick({2, false}, 0), (SortState{0, true}));
    QCOMPARE(SortStateAfterColumnClick({0, true}, 6), (SortState{6, true}));
}

QTEST_GUILESS_MAIN(ReportSortTest)
#include "tst_reportsort.moc"
