#include "format/LocaleFormat.h"
#include "report/PrintLayout.h"
#include "report/PrintPager.h"

#include "support/TestRows.h"

#include <QTest>

namespace {

constexpr int lineHeight = 50;

// Every character is 10 units wide, 12 in bold; a line is 50 units high. The
// height of anything but "Anything" is wrong on purpose, so that measuring
// another text shows.
PrintTextMeasure fakeMeasure()
{
    PrintTextMeasure m;
    m.width = [](const QString& text, bool bold) { return static_cast<int>(text.size()) * (bold ? 12 : 10); };
    m.height = [](const QString& text) { return text == QLatin1String("Anything") ? lineHeight : 7; };
    return m;
}

ReportRow makeRow(const QString& name, const QString& modified = QStringLiteral("3/4/2024 10:11:12 AM"))
{
    return TestRow(name.toUtf8(), DocumentImage,
                   {QStringLiteral("1,234KB"), QStringLiteral("1,300KB"), QStringLiteral("95%"), QStringLiteral("12.5%"),
                    QStringLiteral("1.2.3.4"), modified, QStringLiteral("a")});
}

ReportRows makeRows(int count)
{
    ReportRows rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(makeRow(QStringLiteral("row%1").arg(i)));
    return rows;
}

// The texts of a page's cells, in the order they are printed.
QStringList textsOf(const PrintPage& page)
{
    QStringList texts;
    for (const PrintCell& cell : page)
        texts << cell.text;
    return texts;
}

// Rows printed on each page (cells after the 10 of the header, 8 per row).
QList<int> rowsPerPage(const PrintLayout& layout)
{
    QList<int> counts;
    for (const PrintPage& page : layout.pages)
        counts << static_cast<int>((page.size() - 10) / 8);
    return counts;
}

} // namespace

class PrintLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tableGeometry();
    void pageHeader();
    void rowCells();
    void excludedRowCells();
    void pageBreaks_data();
    void pageBreaks();
    void pagerGivesOnePageAtATime();
    void pageNumbersAreGrouped_data();
    void pageNumbersAreGrouped();
    void alignments();
    void wideModifiedKeepsItsStart();
    void title_data();
    void title();
};

// A printable width of 4800 gives a margin of 320 and a unit of 41: the table
// runs from 320 to 4420, leaving 380 on the right.
void PrintLayoutTest::tableGeometry()
{
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    const PrintLayout layout = LayoutPrintedReport(makeRows(1), DisplayUnit::kilobytes(), QStringLiteral("/data/"), 4800, 6000, fakeMeasure(), format);
    QCOMPARE(layout.margin, 320);
    QCOMPARE(layout.columnUnit, 41);
    QCOMPARE(layout.lineHeight, lineHeight);
    QCOMPARE(layout.pages.size(), 1);

    const PrintPage& page = layout.pages[0];
    QCOMPARE(page.size(), 2 + 8 + 8);
    // Title and page number share the first line: 85 and 15 units.
    QCOMPARE((QList<int>{page[0].left, page[0].right, page[1].left, page[1].right}),
             (QList<int>{320, 320 + 85 * 41, 320 + 85 * 41, 4420}));
    // Headings and rows use the same cells: 22, 13, 13, 7, 7, 12, 18 and 8 units.
    const QList<int> edges{320, 1222, 1755, 2288, 2575, 2862, 3354, 4092, 4420};
    for (int line = 0; line < 2; ++line) {
        for (int column = 0; column < 8; ++column) {
            const PrintCell& cell = page[2 + line * 8 + column];
            QCOMPARE(cell.left, edges[column]);
            QCOMPARE(cell.right, edges[column + 1]);
        }
    }
    // Title line at the margin, headings two lines below, the first row two lines further.
    QCOMPARE((QList<int>{page[0].top, page[0].bottom}), (QList<int>{320, 370}));
    QCOMPARE((QList<int>{page[2].top, page[2].bottom}), (QList<int>{420, 470}));
    QCOMPARE((QList<int>{page[10].top, page[10].bottom}), (QList<int>{520, 570}));
}

void PrintLayoutTest::pageHeader()
{
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    const PrintLayout layout = LayoutPrintedReport({}, DisplayUnit::kilobytes(), QStringLiteral("/srv/data/"), 4800, 6000, fakeMeasure(), format);
    // An empty report is one page holding its header only.
    QCOMPARE(layout.pages.size(), 1);
    const PrintPage& page = layout.pages[0];
    QCOMPARE(textsOf(page), (QStringList{QStringLiteral("TROVALIX REPORT OF /SRV/DATA/"), QStringLiteral("PAGE 1"),
                                         QStringLiteral("NAME"), QStringLiteral("ACTUAL"), QStringLiteral("ALLOC"),
                                         QStringLiteral("EFFC"), QStringLiteral("SLICE"), QStringLiteral("VERS"),
                                         QStringLiteral("MODIFIED"), QStringLiteral("ATTR")}));
    const QList<PrintAlignment> alignments{LeftAligned, RightAligned, LeftAligned,  RightAligned, RightAligned,
                                           RightAligned, RightAligned, Centered, RightAligned, Centered};
    for (int i = 0; i < page.size(); ++i) {
        QVERIFY2(page[i].bold, qPrintable(page[i].text));
        QCOMPARE(page[i].alignment, alignments[i]);
    }
    // "PAGE 1" in bold ends at the table's right edge.
    QCOMPARE(page[1].textX, 4420 - 6 * 12);
}

void PrintLayoutTest::rowCells()
{
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    const ReportRow row = makeRow(QStringLiteral("Program Files"));
    const PrintLayout layout = LayoutPrintedReport({row}, DisplayUnit::kilobytes(), QString(), 4800, 6000, fakeMeasure(), format);
    const PrintPage& page = layout.pages[0];
    const PrintPage cells = page.mid(10);
    const QStringList expected = QStringList{row.name()} + ShownTexts(row);
    QCOMPARE(expected.mid(1), (QStringList{"1,234KB", "1,300KB", "95%", "12.5%", "1.2.3.4", "3/4/2024 10:11:12 AM", "a"}));
    QCOMPARE(textsOf(cells), expected);
    for (qsizetype column = 0; column < cells.size(); ++column) {
        QVERIFY(!cells[column].bold);
        QCOMPARE(cells[column].alignment, page[2 + column].alignment); // as its heading
    }
    // Name from the cell's left edge; sizes end at the right edge; the version is centred.
    QCOMPARE(cells[0].textX, 320);
    QCOMPARE(cells[1].textX, 1755 - 7 * 10);
    QCOMPARE(cells[5].textX, (2862 + 3354 - 7 * 10) / 2);
}

// An entry left out of the scan prints "Excluded" and no other size, efficiency
// or slice; its attributes stay.
void PrintLayoutTest::excludedRowCells()
{
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    ReportRow row;
    row.rawName = "node_modules";
    row.excluded = true;
    row.hasMode = true;
    row.mode = 040755;
    const PrintLayout layout = LayoutPrintedReport({row}, DisplayUnit::kilobytes(), QString(), 4800, 6000, fakeMeasure(), format);
    QCOMPARE(textsOf(layout.pages[0].mid(10)), (QStringList{"node_modules", "Excluded", "", "", "", "", "", "d"}));
}

// With a margin of 320 and lines of 50, the first row's top is 520 and the
// limit is the page height less 320. A row is printed whole when its top is
// not past the limit; a break follows the row that moves y past it.
void PrintLayoutTest::pageBreaks_data()
{
    QTest::addColumn<int>("pageHeight");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("expected");

    // limit 680: rows at 520, 570, 620, 670 (its bottom 720 lies below the limit)
    QTest::newRow("fits on one page") << 1000 << 3 << QList<int>{3};
    QTest::newRow("last row moves past the limit: header-only page") << 1000 << 4 << QList<int>{4, 0};
    QTest::newRow("one row on the second page") << 1000 << 5 << QList<int>{4, 1};
    QTest::newRow("two full pages and a header-only one") << 1000 << 8 << QList<int>{4, 4, 0};
    // limit 670: y = 670 after the third row is not past it
    QTest::newRow("y equal to the limit goes on") << 990 << 4 << QList<int>{4, 0};
    // limit 669: y = 670 after the third row is past it
    QTest::newRow("y one past the limit breaks") << 989 << 4 << QList<int>{3, 1};
    // limit below the first row: every row gets a page of its own
    QTest::newRow("one row per page") << 600 << 3 << QList<int>{1, 1, 1, 0};
    QTest::newRow("empty report") << 1000 << 0 << QList<int>{0};
}

void PrintLayoutTest::pageBreaks()
{
    QFETCH(int, pageHeight);
    QFETCH(int, rows);
    QFETCH(QList<int>, expected);
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    const PrintLayout layout =
        LayoutPrintedReport(makeRows(rows), DisplayUnit::kilobytes(), QStringLiteral("/x/"), 4800, pageHeight, fakeMeasure(), format);
    QCOMPARE(rowsPerPage(layout), expected);

    int next = 0;
    for (int p = 0; p < layout.pages.size(); ++p) {
        const PrintPage& page = layout.pages[p];
        // Every page repeats the title and the headings, and starts at the top margin.
        QCOMPARE(page[0].text, QStringLiteral("TROVALIX REPORT OF /X/"));
        QCOMPARE(page[0].top, 320);
        QCOMPARE(page[1].text, QStringLiteral("PAGE %1").arg(p + 1));
        QCOMPARE(page[2].text, QStringLiteral("NAME"));
        QVERIFY(page[1].bold && page[2].bold);
        // Rows go on in display order, each page's first at 520.
        for (qsizetype i = 10; i < page.size(); i += 8) {
            QCOMPARE(page[i].text, QStringLiteral("row%1").arg(next++));
            QCOMPARE(page[i].top, 520 + static_cast<int>((i - 10) / 8) * lineHeight);
        }
    }
    QCOMPARE(next, rows);
}

// The pager gives the pages in turn, each in place of the one before, and
// nothing once the last was given.
void PrintLayoutTest::pagerGivesOnePageAtATime()
{
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    const ReportRows rows = makeRows(5);
    const PrintTextMeasure measure = fakeMeasure();
    PrintPager pager(rows, DisplayUnit::kilobytes(), QStringLiteral("/x/"), 4800, 1000, measure, format);
    QCOMPARE((QList<int>{pager.margin(), pager.columnUnit(), pager.lineHeight()}), (QList<int>{320, 41, lineHeight}));
    PrintPage page;
    QVERIFY(pager.nextPage(page));
    QCOMPARE(page.size(), 10 + 4 * 8);
    QCOMPARE(page[1].text, QStringLiteral("PAGE 1"));
    QVERIFY(pager.nextPage(page));
    QCOMPARE(page.size(), 10 + 8);
    QCOMPARE(page[1].text, QStringLiteral("PAGE 2"));
    QCOMPARE(page[10].text, QStringLiteral("row4"));
    QCOMPARE(page[10].top, 520);
    const PrintPage last = page;
    QVERIFY(!pager.nextPage(page));
    QVERIFY(!pager.nextPage(page));
    QCOMPARE(page, last);
}

void PrintLayoutTest::pageNumbersAreGrouped_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("PAGE 1,000");
    QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral("PAGE 1.000");
}

void PrintLayoutTest::pageNumbersAreGrouped()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const LocaleFormat format{QLocale(locale)};
    // One row per page: 999 rows end on page 1,000, which holds the header only.
    const PrintLayout layout = LayoutPrintedReport(makeRows(999), DisplayUnit::kilobytes(), QString(), 4800, 600, fakeMeasure(), format);
    QCOMPARE(layout.pages.size(), 1000);
    QCOMPARE(layout.pages.back().size(), 10);
    QCOMPARE(layout.pages.back()[1].text, expected);
}

// Texts wider than their cells: the layout places them where the printer
// starts them, and the drawing cuts them at the cell's edges.
void PrintLayoutTest::alignments()
{
    const PrintTextMeasure m = fakeMeasure();
    const QString wide = QString(30, QLatin1Char('W')); // 300 units, 360 in bold

    PrintCell cell = PrintLeft(100, 10, 200, wide, 60, false, m);
    QCOMPARE((QList<int>{cell.left, cell.top, cell.right, cell.bottom, cell.textX}), (QList<int>{100, 10, 200, 60, 100}));
    QCOMPARE(cell.alignment, LeftAligned);

    cell = PrintRight(100, 10, 200, wide, 60, false, m);
    QCOMPARE(cell.textX, -100); // starts left of the cell and loses its beginning
    cell = PrintRight(100, 10, 200, wide, 60, true, m);
    QCOMPARE(cell.textX, -160); // the bold face is measured in bold
    QVERIFY(cell.bold);

    cell = PrintCenter(100, 10, 200, wide, 60, false, m);
    QCOMPARE(cell.textX, 0); // loses both ends
    cell = PrintCenter(100, 10, 201, QStringLiteral("ab"), 60, false, m);
    QCOMPARE(cell.textX, 140); // (100 + 201 - 20) div 2
    cell = PrintCenter(0, 10, 11, QString(4, QLatin1Char('x')), 60, false, m);
    QCOMPARE(cell.textX, -14); // (0 + 11 - 40) div 2 = -29 / 2, truncated toward zero
}

// A Modified text wider than its column starts at the column's edge (its end
// is cut, never its start); other right-aligned texts still end at the edge.
void PrintLayoutTest::wideModifiedKeepsItsStart()
{
    // A time format with a long tail, read through the locale's own routine.
    LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    format.datePattern.reset();
    format.timePattern.reset();
    format.timeFormat = QStringLiteral("h:mm:ss AP'%1'").arg(QString(60, QLatin1Char(' ')));
    ReportRow row = makeRow(QStringLiteral("x"), QStringLiteral("12/13/2026 2:17:17 AM"));
    row.setBytes(1e62L, row.allocatedBytes()); // 60 digits and their separators
    const PrintLayout layout = LayoutPrintedReport({row}, DisplayUnit::kilobytes(), QString(), 4800, 6000, fakeMeasure(), format);
    const PrintPage cells = layout.pages[0].mid(10);
    const PrintCell& modified = cells[ModifiedColumn];
    QVERIFY(10 * modified.text.size() > modified.right - modified.left); // wider than its column
    QCOMPARE(modified.textX, modified.left);
    const PrintCell& actual = cells[ActualSizeColumn];
    QVERIFY(10 * actual.text.size() > actual.right - actual.left);
    QCOMPARE(actual.textX, actual.right - 10 * actual.text.size());
    // A text that fits still ends at the column's right edge.
    row = makeRow(QStringLiteral("x"), QStringLiteral("1/2/2024"));
    const PrintCell fitting =
        LayoutPrintedReport({row}, DisplayUnit::kilobytes(), QString(), 4800, 6000, fakeMeasure(), UsFormat()).pages[0][10 + ModifiedColumn];
    QCOMPARE(fitting.text, QStringLiteral("1/2/2024"));
    QCOMPARE(fitting.textX, fitting.right - 80);
}

void PrintLayoutTest::title_data()
{
    QTest::addColumn<QString>("nodePath");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root node") << QString() << QStringLiteral("TROVALIX REPORT OF ");
    QTest::newRow("file system root") << QStringLiteral("/") << QStringLiteral("TROVALIX REPORT OF /");
    QTest::newRow("folder") << QStringLiteral("/home/ann/Program Files/")
                            << QStringLiteral("TROVALIX REPORT OF /HOME/ANN/PROGRAM FILES/");
    // Only a to z change: other letters, digits and signs stay as they are.
    QTest::newRow("non-ASCII letters stay") << QString::fromUtf8("/médias/straße_2ü/")
                                            << QString::fromUtf8("TROVALIX REPORT OF /MéDIAS/STRAßE_2ü/");
}

void PrintLayoutTest::title()
{
    QFETCH(QString, nodePath);
    QFETCH(QString, expected);
    QCOMPARE(PrintTitle(nodePath), expected);
    const LocaleFormat format{QLocale(QStringLiteral("en_US"))};
    const PrintLayout layout = LayoutPrintedReport({}, DisplayUnit::kilobytes(), nodePath, 4800, 6000, fakeMeasure(), format);
    QCOMPARE(layout.pages[0][0].text, expected);
}

QTEST_GUILESS_MAIN(PrintLayoutTest)
#include "tst_printlayout.moc"
