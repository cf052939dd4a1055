#include "charts/ChangeChartLayout.h"
#include "support/ChartTestRows.h"

#include <QTest>

#include <limits>

class ChangeChartLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void growthAndShrink();
    void growthOnly();
    void textsThatWouldRunOff();
    void hugeChanges();
    void noItems();

private:
    const ChartTextMetrics metrics = FixedChartMetrics();
};

void ChangeChartLayoutTest::growthAndShrink()
{
    // A box of 370: names up to 123, bars from 123 over 237 pixels; the
    // largest growth 3000 and shrink 1000 split them 3 to 1.
    const QVector<ChangeChartItem> items{{"grew", false, 3000, false, "+3KB"},
                                         {"same", false, 0, false, "0KB"},
                                         {"unsure", false, 600, true, "+1KB"},
                                         {"shrank", true, 1000, false, "-1KB"}};
    const BarChart chart = LayoutChangeChart(items, QStringLiteral("Change of /srv/data/"), 370, metrics);
    QVERIFY(!chart.message);
    QCOMPARE(chart.title->text, QStringLiteral("Change of /srv/data/"));
    QCOMPARE(chart.title->topLeft, QPoint(123, 4));
    QCOMPARE(chart.rows.size(), 4);
    QCOMPARE(chart.maximum, 3000);
    QCOMPARE(chart.boxHeight, 15 * 4 + 44);
    const int axis = 123 + 237 * 1000 / 4000; // 182
    QCOMPARE(axis, 182);

    const BarChartRow& grew = chart.rows[0];
    QCOMPARE(grew.value, 3000);
    QCOMPARE(grew.bar, QRect(axis, 31, 1 + 237 * 3000 / 4000, 13));
    QCOMPARE(grew.bar.right() + 1, 360); // reaches the bars' right end
    QCOMPARE(grew.colour, ChangeGrowthColor);
    QCOMPARE(grew.valueText.topLeft.y(), 32);

    const BarChartRow& same = chart.rows[1];
    QCOMPARE(same.value, 0);
    QCOMPARE(same.bar, QRect(axis, 46, 1, 13));
    QCOMPARE(same.valueText.topLeft.x(), axis + 1 + 3);

    const BarChartRow& unsure = chart.rows[2];
    QCOMPARE(unsure.colour, ChangeUncertainColor);
    QCOMPARE(unsure.bar.left(), axis);

    const BarChartRow& shrank = chart.rows[3];
    QCOMPARE(shrank.value, -1000);
    // The whole room left of the axis, ending just before it.
    QCOMPARE(shrank.bar, QRect(axis - 60, 76, 60, 13));
    QCOMPARE(shrank.bar.right() + 1, axis);
    QCOMPARE(shrank.bar.left(), 122);
    QCOMPARE(shrank.colour, ChangeShrinkColor);
    QVERIFY(ChangeShrinkColor != ChangeGrowthColor);
    // The shrink's text right of the axis, its name as the bar chart's.
    QCOMPARE(shrank.valueText.topLeft, QPoint(axis + 3, 77));
    QCOMPARE(shrank.name.text, QStringLiteral("shrank"));
    QCOMPARE(shrank.name.clip, QRect(5, 76, 113, 13));

    // Rows are hit where the bar chart's are.
    QCOMPARE(BarChartHitRow(chart, 31), 0);
    QCOMPARE(BarChartHitRow(chart, 76), 3);
    QCOMPARE(BarChartHitRow(chart, 15 * 4 + 31), -1);
}

void ChangeChartLayoutTest::growthOnly()
{
    // No shrink: the axis is the bars' left end, as in the bar chart.
    const QVector<ChangeChartItem> items{{"a", false, 10, false, "+1KB"}, {"b", false, 5, false, "+1KB"}};
    const BarChart chart = LayoutChangeChart(items, QStringLiteral("t"), 370, metrics);
    QCOMPARE(chart.rows[0].bar, QRect(123, 31, 238, 13));
    QCOMPARE(chart.rows[1].bar, QRect(123, 46, 1 + 237 * 5 / 10, 13));
}

void ChangeChartLayoutTest::textsThatWouldRunOff()
{
    // The largest growth fills the room: its text (48 pixels) goes left of the axis.
    const QVector<ChangeChartItem> items{{"a", false, 100, false, "+100,0KB"}, {"b", true, 100, false, "-100,0KB"}};
    const BarChart chart = LayoutChangeChart(items, QStringLiteral("t"), 370, metrics);
    const int axis = 123 + 237 / 2;
    QCOMPARE(chart.rows[0].bar.left(), axis);
    QCOMPARE(chart.rows[0].valueText.topLeft.x(), axis - 3 - 48);
    QCOMPARE(chart.rows[1].valueText.topLeft.x(), axis + 3);
}

void ChangeChartLayoutTest::hugeChanges()
{
    constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
    const QVector<ChangeChartItem> items{{"a", false, most, false, "+"}, {"b", true, most, false, "-"}};
    const BarChart chart = LayoutChangeChart(items, QStringLiteral("t"), 370, metrics);
    QCOMPARE(chart.rows[0].value, std::numeric_limits<int64_t>::max());
    QCOMPARE(chart.rows[1].value, -std::numeric_limits<int64_t>::max());
    const int axis = 123 + 237 / 2;
    QCOMPARE(chart.rows[0].bar, QRect(axis, 31, 1 + 237 / 2, 13));
    QCOMPARE(chart.rows[1].bar.right() + 1, axis);
    QCOMPARE(chart.rows[1].bar.left(), 123 - 1);
}

void ChangeChartLayoutTest::noItems()
{
    const BarChart chart = LayoutChangeChart({}, QStringLiteral("t"), 370, metrics);
    QCOMPARE(chart.rows.size(), 0);
    QVERIFY(chart.title);
    QCOMPARE(chart.boxHeight, 44);
    // A box too narrow for any bar still gives one pixel per bar.
    const BarChart narrow = LayoutChangeChart({{"a", false, 5, false, "+"}}, QStringLiteral("t"), 6, metrics);
    QCOMPARE(narrow.rows[0].bar.width(), 1);
}

QTEST_GUILESS_MAIN(ChangeChartLayoutTest)
#include "tst_changechartlayout.moc"
