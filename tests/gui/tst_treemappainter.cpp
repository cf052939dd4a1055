// The treemap's hatches and frames are drawn into the image's lines by hand:
// they must land on exactly the pixels QPainter gives them.
#include "treemap/gui/TreemapPainter.h"

#include <QPainter>
#include <QtTest>

#include <random>

namespace {

QImage blank()
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x80, 0xc0));
    return image;
}

QImage hatchedByPainter(const QRectF& rect)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(QColor(0x30, 0x30, 0x30), Qt::BDiagPattern));
    painter.drawRect(rect);
    return image;
}

QImage framedByPainter(const QRectF& rect)
{
    QImage image = blank();
    QPainter painter(&image);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x20, 0x20, 0x20), 1));
    painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    return image;
}

// The first pixel where the two differ, as text; empty when none does.
QString firstDifference(const QImage& mine, const QImage& painters)
{
    for (int y = 0; y < mine.height(); ++y)
        for (int x = 0; x < mine.width(); ++x)
            if (mine.pixel(x, y) != painters.pixel(x, y))
                return QStringLiteral("%1,%2: %3 instead of %4")
                    .arg(x).arg(y).arg(mine.pixel(x, y), 8, 16).arg(painters.pixel(x, y), 8, 16);
    return {};
}

} // namespace

class TreemapPainterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void marksLandWhereThePainterPutsThem_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("whole pixels") << QRectF(4, 6, 20, 12);
        QTest::newRow("fractions") << QRectF(3.3, 5.71, 17.26, 9.08);
        QTest::newRow("edges just below halves") << QRectF(2.4999, 7.4999, 10.9999, 6.0001);
        QTest::newRow("edges on halves") << QRectF(2.5, 6.5, 25, 28);
        QTest::newRow("left and top on halves, odd size") << QRectF(17.5, 24.5, 36.5, 17.5);
        QTest::newRow("narrow") << QRectF(10.2, 3.7, 3.1, 30.4);
        QTest::newRow("past the image's corner") << QRectF(50.6, 40.2, 30, 30);
        QTest::newRow("before the image's corner") << QRectF(-5.3, -2.8, 12.1, 9.6);
        QTest::newRow("the whole image") << QRectF(0, 0, 64, 48);
    }

    void marksLandWhereThePainterPutsThem()
    {
        QFETCH(QRectF, rect);
        const QImage hatchReference = hatchedByPainter(rect);
        QVERIFY(hatchReference != blank()); // the case draws something
        QImage hatched = blank();
        HatchTreemapRest(hatched, rect);
        QCOMPARE(firstDifference(hatched, hatchReference), QString());

        if (!QRectF(blank().rect()).contains(rect))
            return; // folder tiles lie inside the map, and so their frames
        const QImage frameReference = framedByPainter(rect);
        QVERIFY(frameReference != blank());
        QImage framed = blank();
        FrameTreemapFolder(framed, rect);
        QCOMPARE(firstDifference(framed, frameReference), QString());
    }

    // Tiles of a layout lie anywhere: many at random, some on halves.
    void randomTilesMatchThePainter()
    {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> at(-4, 50), side(0.3, 30);
        for (int i = 0; i < 400; ++i) {
            QRectF rect(at(random), at(random), side(random), side(random));
            if (i % 4 == 0) // corners and sides on halves and whole pixels
                rect = QRectF(std::round(rect.x() * 2) / 2, std::round(rect.y() * 2) / 2,
                              std::round(rect.width() * 2) / 2 + 0.5, std::round(rect.height() * 2) / 2);
            QImage hatched = blank();
            HatchTreemapRest(hatched, rect);
            const QString hatch = firstDifference(hatched, hatchedByPainter(rect));
            QVERIFY2(hatch.isEmpty(), qPrintable(QStringLiteral("hatch of tile %1: %2").arg(i).arg(hatch)));
            if (rect.width() < 3 || rect.height() < 3 || !QRectF(blank().rect()).contains(rect))
                continue; // folders this small get no frame; folder tiles lie inside the map
            QImage framed = blank();
            FrameTreemapFolder(framed, rect);
            const QString frame = firstDifference(framed, framedByPainter(rect));
            QVERIFY2(frame.isEmpty(), qPrintable(QStringLiteral("frame of tile %1: %2").arg(i).arg(frame)));
        }
    }
};

QTEST_MAIN(TreemapPainterTest)
#include "tst_treemappainter.moc"
