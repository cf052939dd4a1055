/*
 * Checks the chart colour helpers with Qt's data-driven tests. HsvToColor turns hue, saturation
 * and value, each on a 0 to 1 scale, into a packed colour. ChartItemColor picks a ramp colour from
 * a value's share of a maximum. LayoutAboutRamp lays out 100 coloured stripes for a given height.
 * Each *_data slot fills rows that its paired slot fetches by column name, so the names and types
 * must match in both.
 */
#include "charts/AboutRampLayout.h"
#include "charts/ChartColors.h"

#include <QTest>

class ChartColorsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hsv_data();
    void hsv();
    void itemColours_data();
    void itemColours();
    void aboutRamp_data();
    void aboutRamp();
    void aboutRampGeometry();
};

void ChartColorsTest::hsv_data()
{
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("s");
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::newRow("red") << 0.0 << 1.0 << 1.0 << 255 << 0 << 0;
    QTest::newRow("yellow") << 1.0 / 6 << 1.0 << 1.0 << 255 << 255 << 0;
    QTest::newRow("green") << 1.0 / 3 << 1.0 << 1.0 << 0 << 255 << 0;
    QTest::newRow("cyan") << 0.5 << 1.0 << 1.0 << 0 << 255 << 255;
    QTest::newRow("blue") << 2.0 / 3 << 1.0 << 1.0 << 0 << 0 << 255;
    QTest::newRow("magenta") << 5.0 / 6 << 1.0 << 1.0 << 255 << 0 << 255;
    QTest::newRow("hue 1 is red") << 1.0 << 1.0 << 1.0 << 255 << 0 << 0;
    QTest::newRow("hue above 1 is red") << 1.5 << 1.0 << 1.0 << 255 << 0 << 0;
    // At hue 0.25, halfway from yellow to green, with saturation 0.5 and value 1, the top channel
    // is 255 and the bottom is 127.5. Red sits halfway down its fall at 191.25 and rounds to 191,
    // while 127.5 must round to 128.
    QTest::newRow("127.5 to even 128") << 0.25 << 0.5 << 1.0 << 191 << 255 << 128;
    QTest::newRow("grey") << 0.3 << 0.0 << 0.5 << 128 << 128 << 128;
    QTest::newRow("black") << 0.7 << 1.0 << 0.0 << 0 << 0 << 0;
}

void ChartColorsTest::hsv()
{
    QFETCH(double, h);
    QFETCH(double, s);
    QFETCH(double, v);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    const ChartColor c = HsvToColor(h, s, v);
    QCOMPARE(ColorRed(c), red);
    QCOMPARE(ColorGreen(c), green);
    QCOMPARE(ColorBlue(c), blue);
    // The packed form keeps red in the low byte, then green, then blue: red 255 alone is 255, and
    // blue 255 alone is 16711680.
    QCOMPARE(c, static_cast<ChartColor>(red + 256 * green + 65536 * blue));
}

void ChartColorsTest::itemColours_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::newRow("0") << qint64(0) << qint64(8) << 178 << 121 << 36;
    QTest::newRow("1/8") << qint64(1) << qint64(8) << 150 << 178 << 36;
    QTest::newRow("1/4") << qint64(2) << qint64(8) << 64 << 178 << 36;
    QTest::newRow("1/2") << qint64(4) << qint64(8) << 36 << 178 << 178;
    QTest::newRow("3/4") << qint64(6) << qint64(8) << 64 << 36 << 178;
    QTest::newRow("7/8") << qint64(7) << qint64(8) << 150 << 36 << 178;
    QTest::newRow("maximum") << qint64(8) << qint64(8) << 178 << 36 << 121;
    // The colour depends only on value divided by maximum, so 1 of 2 and 50 of 100 match 4 of 8,
    // and 0 of any maximum gives the ramp's start.
    QTest::newRow("1 of 2") << qint64(1) << qint64(2) << 36 << 178 << 178;
    QTest::newRow("50 of 100") << qint64(50) << qint64(100) << 36 << 178 << 178;
    QTest::newRow("0 of 1") << qint64(0) << qint64(1) << 178 << 121 << 36;
    // A maximum of four trillion lies past the 32-bit range, so the share must be worked in 64
    // bits to reach the same ends as 0 of 8 and 8 of 8.
    QTest::newRow("0 of a huge maximum") << qint64(0) << qint64(4000000000000) << 178 << 121 << 36;
    QTest::newRow("huge maximum") << qint64(4000000000000) << qint64(4000000000000) << 178 << 36 << 121;
}

void ChartColorsTest::itemColours()
{
    QFETCH(qint64, value);
    QFETCH(qint64, maximum);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QCOMPARE(ChartItemColor(value, maximum), ColorFromRgb(red, green, blue));
}

void ChartColorsTest::aboutRamp_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::newRow("1") << 1 << 0 << 0 << 2;
    QTest::newRow("50") << 50 << 2 << 0 << 85;
    // In these rows blue is 1.7 times k, rounded: 1.7 gives 2, 127.5 gives 128, and 170 stays as
    // it is.
    QTest::newRow("75") << 75 << 3 << 0 << 128;
    QTest::newRow("100") << 100 << 3 << 0 << 170;
}

void ChartColorsTest::aboutRamp()
{
    QFETCH(int, k);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    const QVector<AboutStripe> stripes = LayoutAboutRamp(300);
    // The vector is indexed from 0 while k counts from 1, so stripe k sits at index k - 1 and must
    // carry k itself.
    QCOMPARE(stripes.at(k - 1).k, k);
    QCOMPARE(stripes.at(k - 1).colour, ColorFromRgb(red, green, blue));
}

void ChartColorsTest::aboutRampGeometry()
{
    const QVector<AboutStripe> stripes = LayoutAboutRamp(445);
    QCOMPARE(stripes.size(), 100);
    // Painted from right to left: stripe 1 at columns 396 to 400, stripe 100 at 0 to 4.
    QCOMPARE(stripes.first().rect, QRect(396, 0, 5, 445));
    QCOMPARE(stripes.last().rect, QRect(0, 0, 5, 445));
    // Stripes start 4 columns apart yet are 5 wide, so each overlaps its neighbour by one column.
    // Stripe k starts at 4 times (100 - k), which gives 200 for k = 50, and every stripe spans the
    // full height passed in.
    QCOMPARE(stripes.at(49).rect, QRect(200, 0, 5, 445));
}

QTEST_GUILESS_MAIN(ChartColorsTest)
#include "tst_chartcolors.moc"
