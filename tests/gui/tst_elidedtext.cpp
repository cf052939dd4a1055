/*
 * Checks that text too wide for its place is cut with an ellipsis (U+2026) on the right, in three
 * places: a plain ElidedLabel, an ElidedLabel that keeps a tail of its text whole, and a
 * right-aligned heading of ReportListView. Each test runs over a table of widths. When the text is
 * cut it checks that the full text stays stored, that the shown text fits, and that, once the
 * ellipsis is dropped, the shown text starts the original.
 */
#include "report/gui/ReportListView.h"
#include "widgets/ElidedLabel.h"

#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QTest>

#include <algorithm>

// Texts wider than their place: cut on the right, never lost from the left.
class ElidedTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void labelCutsOnTheRight_data();
    void labelCutsOnTheRight();
    void keptTailStaysWhole_data();
    void keptTailStaysWhole();
    void headingKeepsItsStart_data();
    void headingKeepsItsStart();
};

void ElidedTextTest::labelCutsOnTheRight_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("elided");
    QTest::newRow("wide enough") << 2000 << false;
    QTest::newRow("narrow") << 60 << true;
    // Width 0 leaves room for nothing, perhaps not even the ellipsis, so the shown text may be
    // empty.
    QTest::newRow("no room") << 0 << true;
}

void ElidedTextTest::labelCutsOnTheRight()
{
    QFETCH(int, width);
    QFETCH(bool, elided);
    const QString path = QStringLiteral("/home/someone/a/rather/long/folder/name/that/goes/on/");
    ElidedLabel label;
    label.setText(path);
    label.resize(width, 20);
    QCOMPARE(label.text(), path); // the whole text is kept
    QCOMPARE(label.isElided(), elided);
    const QString shown = label.shownText();
    if (!elided) {
        QCOMPARE(shown, path);
        return;
    }
    QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= width);
    // An empty result, possible at width 0, skips the ellipsis checks.
    if (!shown.isEmpty()) {
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // With the ellipsis chopped off, what remains is a prefix of the path: the cut is on the
        // right.
        QVERIFY(path.startsWith(shown.chopped(1)));
    }
}

void ElidedTextTest::keptTailStaysWhole_data()
{
    QTest::addColumn<int>("room"); // pixels beside the tail's own width
    QTest::addColumn<QString>("shape"); // whole, head cut, all cut
    QTest::newRow("wide enough") << 2000 << "whole";
    QTest::newRow("the path gives way") << 60 << "head cut";
    // Room 0: the width holds exactly the tail and an ellipsis, so the head is cut to nothing.
    QTest::newRow("only the figures") << 0 << "head cut";
    // Room -20: not even the tail fits, so the cut reaches into it.
    QTest::newRow("not even the figures") << -20 << "all cut";
}

// A status line of a running scan: a long path gives way before the figures.
void ElidedTextTest::keptTailStaysWhole()
{
    QFETCH(int, room);
    QFETCH(QString, shape);
    const QString head = QStringLiteral("Scanning /home/someone/a/rather/long/folder/name/that/goes/on/");
    const QString tail = QStringLiteral(" \u2014 123,456 items, 4.5 GB, 0:07");
    ElidedLabel label;
    label.setText(head + tail);
    label.setKeptTail(tail.size());
    const int tailWidth = label.fontMetrics().horizontalAdvance(tail);
    const int ellipsisWidth = label.fontMetrics().horizontalAdvance(QChar(0x2026));
    // std::max keeps the width from going negative when room is below minus the two widths
    // together.
    label.resize(std::max(0, tailWidth + ellipsisWidth + room), 20);
    const QString shown = label.shownText();
    QCOMPARE(label.text(), head + tail); // the whole text is kept
    // Measured against the contents rectangle, which excludes the label's margins.
    QVERIFY(label.fontMetrics().horizontalAdvance(shown) <= label.contentsRect().width());
    if (shape == QLatin1String("whole")) {
        QCOMPARE(shown, head + tail);
    } else if (shape == QLatin1String("head cut")) {
        QVERIFY2(shown.endsWith(QChar(0x2026) + tail), qPrintable(shown));
        // Strips the tail and the ellipsis; what remains must start the head.
        QVERIFY(head.startsWith(shown.left(shown.size() - tail.size() - 1)));
    } else {
        QVERIFY(!shown.endsWith(tail));
        // Cut like a plain label: a prefix of the whole text, then the ellipsis.
        QVERIFY((head + tail).startsWith(shown.chopped(1)));
    }
    // Without a kept tail the same text is cut at its end.
    label.setKeptTail(0);
    if (shape != QLatin1String("whole"))
        QVERIFY(!label.shownText().endsWith(tail));
}

void ElidedTextTest::headingKeepsItsStart_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<bool>("cut");
    QTest::newRow("wide") << 400 << false << false;
    QTest::newRow("wide, sorted") << 400 << true << false;
    QTest::newRow("narrow") << 50 << false << true;
    QTest::newRow("narrow, sorted") << 50 << true << true;
}

void ElidedTextTest::headingKeepsItsStart()
{
    QFETCH(int, width);
    QFETCH(bool, sorted);
    QFETCH(bool, cut);
    // A right-aligned caption longer than an English one, as German has them.
    const QString caption = QStringLiteral("Belegte Gr\u00f6\u00dfe");
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({caption, QStringLiteral("x")});
    // Right-aligned in the model; the uncut heading keeps that alignment.
    model.setHeaderData(0, Qt::Horizontal, QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    ReportListView view;
    view.setModel(&model);
    view.header()->resizeSection(0, width);
    // One column or the other always carries the indicator, so the header shows it. Only section
    // 0's option says whether it is the sorted one.
    if (sorted)
        view.header()->setSortIndicator(0, Qt::DescendingOrder);
    else
        view.header()->setSortIndicator(1, Qt::DescendingOrder);

    auto* header = qobject_cast<ReportHeader*>(view.header());
    QVERIFY(header);
    QVERIFY(header->isSortIndicatorShown()); // the sorted column shows its arrow
    // The option for section 0, holding the text and alignment the heading is drawn with.
    const QStyleOptionHeader option = header->sectionOption(0);
    QCOMPARE(option.sortIndicator != QStyleOptionHeader::None, sorted);
    if (!cut) {
        QCOMPARE(option.text, caption);
        QCOMPARE(option.textAlignment, Qt::AlignRight | Qt::AlignVCenter);
        return;
    }
    // Drawn from the left, cut on the right: the caption's start is what shows.
    QVERIFY(option.text.endsWith(QChar(0x2026)));
    QVERIFY(caption.startsWith(option.text.chopped(1)));
    // A cut caption turns left-aligned, so its start shows, not its end.
    QCOMPARE(option.textAlignment, Qt::AlignLeft | Qt::AlignVCenter);
    // The cut text is strictly narrower than the 50-pixel section.
    QVERIFY(header->fontMetrics().horizontalAdvance(option.text) < width);
}

QTEST_MAIN(ElidedTextTest)
#include "tst_elidedtext.moc"
