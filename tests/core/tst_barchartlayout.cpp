/*
 * Checks LayoutBarChart, which turns report rows, the column to chart and a title into pixel
 * geometry for a given box width, and BarChartHitRow, which maps a y position back to a row.
 * Values are read from the digits of the charted column's text, bars are scaled against the
 * largest charted value, and the value text sits on or beside its bar. FixedChartMetrics makes
 * every expected pixel number reproducible.
 */
#include "format/LocaleFormat.h"
#include "charts/BarChartLayout.h"
#include "support/ChartTestRows.h"

#include <QTest>

class BarChartLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void designWidthOneRow();
    void valueZero();
    void valueTextPlacement();
    void manyRows();
    void noRowsAndNoDrive();
    void chartedColumn_data();
    void chartedColumn();
    void germanTexts();
    void largeValues();
    void narrowBox();
    void hitTest_data();
    void hitTest();

private:
    // The expectations use six pixels a character, so "1,234KB" is 42 wide and "6KB" 18.
    const ChartTextMetrics metrics = FixedChartMetrics();
};

void BarChartLayoutTest::designWidthOneRow()
{
    const ReportRows rows{ChartRow(QStringLiteral("Windows"), QStringLiteral("1KB"), QStringLiteral("1,234KB"))};
    // Width 367 gives names x = 5 up to 117 and bars 122 to 357, at most 236 pixels.
    const BarChart chart = LayoutBarChart({rows, AllocatedSizeColumn, QStringLiteral("c: [system]")}, 367, metrics);

    QVERIFY(!chart.message);
    QVERIFY(chart.title);
    QCOMPARE(chart.title->text, QStringLiteral("Allocated size of c: [system]"));
    QCOMPARE(chart.title->topLeft, QPoint(122, 4));
    QCOMPARE(chart.title->clip, std::nullopt);
    // 15 lines a row plus 44 that the box keeps even with no rows: 15 + 44 = 59.
    QCOMPARE(chart.boxHeight, 59);
    QCOMPARE(chart.rows.size(), 1);

    const BarChartRow& row = chart.rows.first();
    // Read from the digits of the allocated column's text, the third text given to ChartRow.
    QCOMPARE(row.value, 1234);
    // The whole bar: columns 122 to 357, lines 31 to 43.
    QCOMPARE(row.bar.left(), 122);
    QCOMPARE(row.bar.right(), 357);
    QCOMPARE(row.bar.top(), 31);
    QCOMPARE(row.bar.bottom(), 43);
    QCOMPARE(row.colour, ColorFromRgb(178, 36, 121));
    // Names from x = 5, cut off at 117; text line centred in the 13-pixel row.
    QCOMPARE(row.name.text, QStringLiteral("Windows"));
    QCOMPARE(row.name.topLeft, QPoint(5, 32));
    QCOMPARE(row.name.clip, QRect(5, 31, 112, 13));
    QCOMPARE(row.name.clip->right() + 1, 117);
    // The value text of the maximum is centred on the bar.
    QCOMPARE(row.valueText.text, QStringLiteral("1,234KB"));
    // The midpoint of 122 and one past the bar's right end is 240; less half of 42 gives x = 219.
    QCOMPARE(row.valueText.topLeft, QPoint((122 + 358) / 2 - 42 / 2, 32));
    QCOMPARE(row.valueText.clip, std::nullopt);
}

void BarChartLayoutTest::valueZero()
{
    const ReportRows rows{ChartRow(QStringLiteral("empty"), QStringLiteral("0KB"))};
    const BarChart chart = LayoutBarChart({rows, ActualSizeColumn, QStringLiteral("x")}, 367, metrics);
    // A maximum of 0 is raised to 1 so the scale has no zero divisor, and the bar keeps its
    // one-pixel minimum.
    QCOMPARE(chart.maximum, 1);
    QCOMPARE(chart.rows.first().bar, QRect(122, 31, 1, 13));
    // The text stands right of the one-pixel bar: one pixel of bar plus a gap of three.
    QCOMPARE(chart.rows.first().valueText.topLeft.x(), 122 + 4);
    QCOMPARE(chart.rows.first().colour, ColorFromRgb(178, 121, 36));

    // A text without digits reads 0 too.
    const ReportRows blank{ChartRow(QStringLiteral("(Files)"), QString())};
    QCOMPARE(LayoutBarChart({blank, ActualSizeColumn, QString()}, 367, metrics).rows.first().bar.width(), 1);
}

void BarChartLayoutTest::valueTextPlacement()
{
    // maximum 11: 11 div 2 = 5 stands right of its bar, 6 is centred on it.
    const ReportRows rows{ChartRow(QStringLiteral("a"), QStringLiteral("11KB")),
                          ChartRow(QStringLiteral("b"), QStringLiteral("5KB")),
                          ChartRow(QStringLiteral("c"), QStringLiteral("6KB"))};
    const BarChart chart = LayoutBarChart({rows, ActualSizeColumn, QString()}, 367, metrics);
    QCOMPARE(chart.maximum, 11);
    const BarChartRow& five = chart.rows.at(1);
    const BarChartRow& six = chart.rows.at(2);
    // Bar width is 1 + 235 * value / maximum: 5 gives 1 + 106, ending at x = 229.
    QCOMPARE(five.bar.left() + five.bar.width(), 122 + 1 + 235 * 5 / 11);
    // 5 is no more than 11 / 2, so its text starts 3 pixels past the bar, at 232, on the second
    // row's text line.
    QCOMPARE(five.valueText.topLeft, QPoint(122 + 1 + 235 * 5 / 11 + 3, 15 + 32));
    const int sixRight = 122 + 1 + 235 * 6 / 11;
    // 6 gives 1 + 128, so sixRight is 251 and the 18-pixel text starts at (122 + 251) / 2 - 9 =
    // 177.
    QCOMPARE(six.valueText.topLeft, QPoint((122 + sixRight) / 2 - 18 / 2, 30 + 32));
    QCOMPARE(six.bar.top(), 61);
}

void BarChartLayoutTest::manyRows()
{
    // Only the first 1000 rows in list order are charted, and the maximum is theirs.
    ReportRows rows = ChartRows(1001, [](int i) { return 1001 - i; });
    rows.last() = ChartRow(QStringLiteral("row1000"), QStringLiteral("99,999KB"));
    const BarChart chart = LayoutBarChart({rows, ActualSizeColumn, QString()}, 367, metrics);
    QCOMPARE(chart.rows.size(), 1000);
    QCOMPARE(chart.boxHeight, 15044);
    QCOMPARE(chart.maximum, 1001);
    // Row 999's bar starts 15 lines a row below the first bar's 31.
    QCOMPARE(chart.rows.last().bar.top(), 15 * 999 + 31);
    QCOMPARE(chart.rows.last().name.text, QStringLiteral("row999"));
}

void BarChartLayoutTest::noRowsAndNoDrive()
{
    const ReportRows none;
    const BarChart empty = LayoutBarChart({none, AllocatedSizeColumn, QStringLiteral("x")}, 367, metrics);
    QVERIFY(!empty.title);
    QVERIFY(!empty.message);
    QVERIFY(empty.rows.isEmpty());
    // No rows give no title either, yet the box keeps its 44 lines.
    QCOMPARE(empty.boxHeight, 44);

    // No drive: the message alone, centred at y = 4, and the box keeps its height.
    const ReportRows rows = ChartRows(3, [](int i) { return i; });
    // The fourth field, false, says no drive is available.
    const BarChart noDrive = LayoutBarChart({rows, AllocatedSizeColumn, QStringLiteral("x"), false}, 367, metrics);
    QVERIFY(noDrive.message);
    QCOMPARE(noDrive.message->text, QStringLiteral("Select an available drive..."));
    // Centred on the box: 183 - 84 = 99.
    QCOMPARE(noDrive.message->topLeft, QPoint(367 / 2 - 168 / 2, 4));
    QVERIFY(!noDrive.title);
    QVERIFY(noDrive.rows.isEmpty());
    // Unset here, unlike the empty chart's 44.
    QCOMPARE(noDrive.boxHeight, std::nullopt);
    QCOMPARE(BarChartHitRow(noDrive, 40), -1);
}

void BarChartLayoutTest::chartedColumn_data()
{
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<qint64>("value");
    const char* actual = "Actual size of Windows";
    // Only columns 1 to 4 chart their own values; name, version, modified and attributes fall back
    // to the actual size.
    QTest::newRow("name") << 0 << actual << "1,234KB" << qint64(1234);
    QTest::newRow("actual") << 1 << actual << "1,234KB" << qint64(1234);
    QTest::newRow("allocated") << 2 << "Allocated size of Windows" << "2,048KB" << qint64(2048);
    QTest::newRow("efficiency") << 3 << "Allocation efficiency of Windows" << "89%" << qint64(89);
    // The slice keeps its one decimal as tenths: 12.5% gives 125.
    QTest::newRow("slice") << 4 << "Allocation slice of Windows" << "12.5%" << qint64(125);
    QTest::newRow("version") << 5 << actual << "1,234KB" << qint64(1234);
    QTest::newRow("modified") << 6 << actual << "1,234KB" << qint64(1234);
    QTest::newRow("attributes") << 7 << actual << "1,234KB" << qint64(1234);
}

void BarChartLayoutTest::chartedColumn()
{
    QFETCH(int, sortColumn);
    QFETCH(QString, title);
    QFETCH(QString, valueText);
    QFETCH(qint64, value);
    const ReportRows rows{ChartRow(QStringLiteral("system"), QStringLiteral("1,234KB"), QStringLiteral("2,048KB"),
                                   QStringLiteral("89%"), QStringLiteral("12.5%"))};
    const BarChart chart = LayoutBarChart({rows, sortColumn, QStringLiteral("Windows")}, 367, metrics);
    QCOMPARE(chart.title->text, title);
    QCOMPARE(chart.rows.first().valueText.text, valueText);
    QCOMPARE(chart.rows.first().value, value);
}

void BarChartLayoutTest::germanTexts()
{
    // The values are the rows' numbers; their texts are made in the locale the chart is given.
    const ReportRows rows{ChartRow(QStringLiteral("a"), QStringLiteral("1,234KB"), QString(), QString(),
                                   QStringLiteral("12.5%")),
                          ChartRow(QStringLiteral("b"), QStringLiteral("2,468KB"), QString(), QString(),
                                   QStringLiteral("25.0%"))};
    const LocaleFormat german(QLocale(QStringLiteral("de_DE")));
    // Values come from the en-style texts, and the texts are rebuilt in de_DE with its grouping
    // and decimal marks.
    const BarChart actual = LayoutBarChart({rows, ActualSizeColumn, QString(), true, DisplayUnit::kilobytes(), &german}, 367, metrics);
    QCOMPARE(actual.rows.at(0).value, 1234);
    QCOMPARE(actual.rows.at(0).valueText.text, QStringLiteral("1.234KB"));
    QCOMPARE(actual.maximum, 2468);
    const BarChart slice = LayoutBarChart({rows, SliceColumn, QString(), true, DisplayUnit::kilobytes(), &german}, 367, metrics);
    QCOMPARE(slice.rows.at(0).value, 125);
    QCOMPARE(slice.rows.at(0).valueText.text, QStringLiteral("12,5%"));
    // 12.5% against a 25.0% maximum: 1 + 235 * 125 / 250 = 118.
    QCOMPARE(slice.rows.at(0).bar.width(), 1 + 235 * 125 / 250);
}

void BarChartLayoutTest::largeValues()
{
    // W = 1000, maximum 4,000,000: the largest bar still ends at x = 990 and the
    // others are proportional; values past 32 bits do not overflow.
    const ReportRows rows{ChartRow(QStringLiteral("a"), QStringLiteral("4,000,000KB")),
                          ChartRow(QStringLiteral("b"), QStringLiteral("2,000,000KB")),
                          ChartRow(QStringLiteral("c"), QStringLiteral("1KB"))};
    // At width 1000 the bars run from 333 to 990, 657 pixels of room past the first.
    const BarChart chart = LayoutBarChart({rows, ActualSizeColumn, QString()}, 1000, metrics);
    QCOMPARE(chart.rows.at(0).bar.right(), 990);
    // Half the maximum: 1 + 657 / 2 = 329 pixels from 333, ending at 661.
    QCOMPARE(chart.rows.at(1).bar.right(), 333 + 657 / 2);
    QCOMPARE(chart.rows.at(2).bar.width(), 1);

    const ReportRows huge{ChartRow(QStringLiteral("a"), QStringLiteral("9,000,000,000,000KB")),
                          ChartRow(QStringLiteral("b"), QStringLiteral("4,500,000,000,000KB"))};
    const BarChart big = LayoutBarChart({huge, ActualSizeColumn, QString()}, 1000, metrics);
    QCOMPARE(big.rows.at(0).bar.right(), 990);
    // 9,000,000,000,000 times 657 is about 5.9e15, which needs 64-bit arithmetic.
    QCOMPARE(big.rows.at(1).bar.width(), 1 + 657 / 2);
}

void BarChartLayoutTest::narrowBox()
{
    // Too narrow for any bar room: nothing gets a negative size.
    const ReportRows rows{ChartRow(QStringLiteral("a"), QStringLiteral("10KB")),
                          ChartRow(QStringLiteral("b"), QStringLiteral("0KB"))};
    // Width 9 is below the 122 pixels the names take, so the room left for names and bars would be
    // negative.
    const BarChart chart = LayoutBarChart({rows, ActualSizeColumn, QString()}, 9, metrics);
    for (const BarChartRow& row : chart.rows) {
        QVERIFY(row.bar.width() >= 0);
        QVERIFY(row.name.clip->width() >= 0);
    }
}

void BarChartLayoutTest::hitTest_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("row");
    // Row 0 is hit from 16 to 44, row 1 from 45 to 59, row 2 from 60 to 74; 15 and above, or 75
    // and below, hit nothing.
    QTest::newRow("above the chart") << -20 << -1;
    QTest::newRow("0") << 0 << -1;
    QTest::newRow("15") << 15 << -1;
    QTest::newRow("16") << 16 << 0;
    QTest::newRow("30") << 30 << 0;
    QTest::newRow("44") << 44 << 0;
    QTest::newRow("45") << 45 << 1;
    QTest::newRow("59") << 59 << 1;
    QTest::newRow("74") << 74 << 2;
    QTest::newRow("75, past the last row") << 75 << -1;
    QTest::newRow("far below") << 5000 << -1;
}

void BarChartLayoutTest::hitTest()
{
    QFETCH(int, y);
    QFETCH(int, row);
    // Values 3, 2 and 1, so the bars start at 31, 46 and 61.
    const ReportRows rows = ChartRows(3, [](int i) { return 3 - i; });
    const BarChart chart = LayoutBarChart({rows, ActualSizeColumn, QString()}, 367, metrics);
    QCOMPARE(BarChartHitRow(chart, y), row);
    // Every hit row's bar lies within its band of lines.
    if (row >= 0) {
        // Row 0's band reaches up to 16, well above its bar at 31, so only later rows are held to
        // one line above their bar.
        QVERIFY(y >= chart.rows.at(row).bar.top() - 1 || row == 0);
        QVERIFY(y <= chart.rows.at(row).bar.bottom() + 1);
    }
}

QTEST_GUILESS_MAIN(BarChartLayoutTest)
#include "tst_barchartlayout.moc"
