/*
 * Exercises the report list's model, view and status line with rows built by the local helper. It
 * checks the model's cells, roles and flags, how a sort reports where the selected row went, mouse
 * selection in the view, and a timed run with 100,000 rows. It also checks the mark on rows whose
 * folders were not read whole, and how the status line nests passing texts. Each test builds its
 * own ImageList and ReportModel with US formatting, fills it through setRows in kilobytes and
 * reads it back through the item model calls, so tests share no state.
 */
#include "support/TestRows.h"
#include "format/LocaleFormat.h"
#include "widgets/ImageList.h"
#include "report/ReportSort.h"
#include "report/gui/ReportListView.h"
#include "report/gui/ReportModel.h"
#include "app/pages/StatusLine.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

namespace {

// Builds a row whose actual and allocated texts are the same en_US grouped kilobyte count with a
// KB suffix, e.g. 1234 gives "1,234KB". The next two texts are fixed percentages, the fifth is
// empty, then the modified text, then "a" for a document image and "d" for any other image.
ReportRow makeRow(const QString& name, int image, qint64 kilobytes, const QString& modified)
{
    const QString size = QLocale(QStringLiteral("en_US")).toString(kilobytes) + QStringLiteral("KB");
    // The name goes in as UTF-8 bytes; the seven texts fill columns one to seven, after the name
    // column.
    return TestRow(name.toUtf8(), image,
                   {size, size, QStringLiteral("100%"), QStringLiteral("1.0%"), QString(), modified,
                    image == DocumentImage ? QStringLiteral("a") : QStringLiteral("d")});
}

} // namespace

class ReportListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modelShowsRows();
    void sortFollowsTheSelectedRow();
    void selectsSeveralRows();
    void hundredThousandRows();
    void unreadFoldersAreMarked();
    void passingTextsGiveBackTheLine_data();
    void passingTextsGiveBackTheLine();
};

void ReportListTest::modelShowsRows()
{
    ImageList images;
    ReportModel model(images, UsFormat());
    // The tester checks the model's structure on every change made below, including setRows and
    // clear, and reports any breach as a QtTest failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setRows({makeRow("docs", ClosedFolderImage, 20, "1/2/2024 10:00:00 AM"),
                   makeRow("a.txt", DocumentImage, 3, "1/3/2024 10:00:00 AM")}, DisplayUnit::kilobytes());
    QCOMPARE(model.rowCount(), 2);
    // Eight columns: the name plus the seven texts that makeRow supplies.
    QCOMPARE(model.columnCount(), 8);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("docs"));
    // Column 2 of the second row is its allocated size: 3 kilobytes shown as "3KB".
    QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("3KB"));
    QVERIFY(!model.data(model.index(1, 0), Qt::DecorationRole).value<QIcon>().isNull());
    // Only the name column carries an icon; other columns give no decoration at all.
    QVERIFY(!model.data(model.index(1, 1), Qt::DecorationRole).isValid());
    // The mask drops the vertical bits, so only horizontal alignment is compared: right for column
    // 4, centred for the attributes in column 7.
    QCOMPARE(model.data(model.index(0, 4), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(model.data(model.index(0, 7), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    // Cells are read-only.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
}

void ReportListTest::sortFollowsTheSelectedRow()
{
    ImageList images;
    ReportModel model(images, UsFormat());
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));
    // A real folder and the summary row share the name "(Files)".
    model.setRows({makeRow("(Files)", ClosedFolderImage, 5, QString()), makeRow("(Files)", ClosedFolderImage, 50, "1/2/2024"),
                   makeRow("b.txt", DocumentImage, 7, "1/2/2024")}, DisplayUnit::kilobytes());
    // sortRows takes the index of the selected row and returns where that row lands. Descending by
    // actual size orders 50, 7, 5 KB, so the 5KB "(Files)" row at index 0 ends at index 2. Its
    // empty Modified cell tells it apart from the same-named 50KB folder.
    QCOMPARE(model.sortRows(SortState{ActualSizeColumn, false}, format, 0), 2);
    QCOMPARE(model.index(2, ModifiedColumn).data().toString(), QString());
    // Sorting ascending moves that row from index 2 back to index 0.
    QCOMPARE(model.sortRows(SortState{ActualSizeColumn, true}, format, 2), 0);
    // -1 stands for no selected row and comes back as -1.
    QCOMPARE(model.sortRows(SortState{NameColumn, true}, format, -1), -1);
}

void ReportListTest::selectsSeveralRows()
{
    ImageList images;
    ReportModel model(images, UsFormat());
    ReportRows rows;
    for (int i = 0; i < 4; ++i)
        rows.append(makeRow(QStringLiteral("r%1").arg(i), DocumentImage, 10 - i, QString()));
    model.setRows(rows, DisplayUnit::kilobytes());
    ReportListView view;
    view.setModel(&model);
    view.resize(400, 200);
    view.show();
    // Waits for the window to be exposed so the clicks below land on laid-out rows.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Clicks the centre of a row's name cell with the given modifiers.
    auto click = [&view, &model](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, view.visualRect(model.index(row, 0)).center());
    };

    // Shift takes a range, Ctrl adds or takes away one row; the selected row
    // (Enter's, the sort's) is the current one while it is selected.
    click(1, Qt::NoModifier);
    click(3, Qt::ShiftModifier);
    QCOMPARE(view.selectedRows(), (QList<int>{1, 2, 3}));
    // After a Shift-click the clicked row is current, so it is the selected row.
    QCOMPARE(view.selectedRow(), 3);
    click(0, Qt::ControlModifier);
    QCOMPARE(view.selectedRows(), (QList<int>{0, 1, 2, 3}));
    // A Ctrl-click that adds a row makes that row current.
    QCOMPARE(view.selectedRow(), 0);
    click(2, Qt::ControlModifier);
    // A Ctrl-click on a selected row takes it out of the selection.
    QCOMPARE(view.selectedRows(), (QList<int>{0, 1, 3}));
    QCOMPARE(view.selectedRow(), 0); // the current row left the selection: the first one
    // selectRow replaces the whole selection with one row.
    view.selectRow(2);
    QCOMPARE(view.selectedRows(), QList<int>{2});
    QCOMPARE(view.selectedRow(), 2);
}

void ReportListTest::hundredThousandRows()
{
    // Correctness of a big list, with the figures printed (not asserted).
    constexpr int count = 100000;
    ImageList images;
    ReportModel model(images, UsFormat());
    ReportListView view;
    view.setModel(&model);
    view.resize(600, 400);
    view.show();
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));
    ReportRows rows;
    rows.reserve(count);
    qint64 largest = 0;
    for (int i = 0; i < count; ++i) {
        // Sizes are scattered below 1,000,000 KB so the rows do not arrive in size order; largest
        // keeps the maximum for the check after the size sort.
        const qint64 kilobytes = (qint64(i) * 104729) % 1000000;
        largest = std::max(largest, kilobytes);
        // 7919 has no factor 2 or 5, so (i * 7919) % 100000 visits each number from 0 to 99999
        // once. The zero-padded names are therefore a shuffled run from file000000 to file099999.
        rows.push_back(makeRow(QStringLiteral("file%1.dat").arg((i * 7919) % count, 6, 10, QLatin1Char('0')),
                               DocumentImage, kilobytes, QStringLiteral("1/2/2024")));
    }

    QElapsedTimer clock;
    clock.start();
    // The time covers the model update plus a synchronous repaint of the visible rows.
    model.setRows(std::move(rows), DisplayUnit::kilobytes());
    view.viewport()->repaint();
    const qint64 shown = clock.restart();
    // Row 500 is selected before the name sort; the index returned must hold the name built from i
    // = 500.
    const int selected = model.sortRows(SortState{NameColumn, true}, format, 500);
    view.selectRow(selected);
    view.viewport()->repaint();
    const qint64 byName = clock.restart();
    QCOMPARE(view.selectedRow(), selected);
    QCOMPARE(model.rows()[selected].name(), QStringLiteral("file%1.dat").arg((500 * 7919) % count, 6, 10, QLatin1Char('0')));
    model.sortRows(SortState{ActualSizeColumn, false}, format);
    view.viewport()->repaint();
    const qint64 bySize = clock.restart();
    view.scrollToBottom();
    view.viewport()->repaint();
    // elapsed, not restart: this is the last figure taken.
    const qint64 scrolled = clock.elapsed();
    qInfo("100,000 rows: shown in %lld ms, sorted by name in %lld ms, by size in %lld ms, scrolled to the end in %lld ms",
          shown, byName, bySize, scrolled);

    QCOMPARE(model.rowCount(), count);
    // After the descending size sort the top row shows the largest size, formatted the way makeRow
    // formats it.
    QCOMPARE(model.index(0, ActualSizeColumn).data().toString(),
             QLocale(QStringLiteral("en_US")).toString(largest) + QStringLiteral("KB"));
    model.sortRows(SortState{NameColumn, true}, format);
    QCOMPARE(model.rows().front().name(), QStringLiteral("file000000.dat"));
    QCOMPARE(model.rows().back().name(), QStringLiteral("file099999.dat"));
}

// A row whose subtree was not read whole shows its image with a mark and names
// the folders in its tooltip; the status line's mark says how many there were
// and goes with the summary it belongs to.
void ReportListTest::unreadFoldersAreMarked()
{
    ImageList images;
    ReportModel model(images, UsFormat());
    ReportRow partly = makeRow("partly", ClosedFolderImage, 20, "1/2/2024 10:00:00 AM");
    UnreadFolders unread;
    // Two folders with different errno values; the tooltip lists them in the order they were
    // added.
    unread.add("partly/locked", EACCES);
    unread.add("partly/deep/a", EMFILE);
    partly.setUnread(unread);
    model.setRows({partly, makeRow("whole", ClosedFolderImage, 10, "1/2/2024 10:00:00 AM")}, DisplayUnit::kilobytes());

    // Both icons are rendered at 16x16 for a pixel comparison: the fully read row must match the
    // plain folder icon, and the partly read one must differ.
    const QImage marked = model.data(model.index(0, 0), Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    const QImage plain = model.data(model.index(1, 0), Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    QCOMPARE(plain, images.icon(ClosedFolderImage).pixmap(16, 16).toImage());
    QVERIFY(marked != plain);
    QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(),
             QStringLiteral("Could not be read: partly/locked, partly/deep/a"));
    // A fully read row has no tooltip at all, not an empty one.
    QVERIFY(!model.data(model.index(1, 0), Qt::ToolTipRole).isValid());

    StatusLine status;
    status.setSimpleText(QStringLiteral("2 items in /x/"));
    status.setUnread(partly.unread());
    QVERIFY(!status.unreadMark()->isHidden());
    // The count in the mark's tooltip is the number of unread folders, 2 here.
    QVERIFY2(status.unreadMark()->toolTip().startsWith(QStringLiteral("2 folders could not be read")),
             qPrintable(status.unreadMark()->toolTip()));
    // A new simple text hides the mark, because the mark went with the earlier summary.
    status.setSimpleText(QStringLiteral("Scanning items in /y/"));
    QVERIFY(status.unreadMark()->isHidden());
    // An empty set of unread folders also leaves the mark hidden.
    status.setUnread(UnreadFolders{});
    QVERIFY(status.unreadMark()->isHidden());
}

void ReportListTest::passingTextsGiveBackTheLine_data()
{
    // What the line's own text and mark become while texts pass (nothing, or
    // a scan's summary coming in), and what shows once they have passed.
    QTest::addColumn<bool>("summaryMeanwhile");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<bool>("markAfter");
    QTest::newRow("nothing meanwhile") << false << QStringLiteral("2 items in /x/") << true;
    // A summary set while texts pass, with no unread folders, is what remains afterwards, so the
    // mark does not come back.
    QTest::newRow("a summary meanwhile") << true << QStringLiteral("1 items in /y/") << false;
}

void ReportListTest::passingTextsGiveBackTheLine()
{
    QFETCH(bool, summaryMeanwhile);
    QFETCH(QString, shownAfter);
    QFETCH(bool, markAfter);
    UnreadFolders unread;
    unread.add("x/locked", EACCES);
    StatusLine status;
    status.setSimpleText(QStringLiteral("2 items in /x/"));
    status.setUnread(unread);

    // A passing text given outside a beginPassing/endPassing pair is dropped.
    status.showPassing(QStringLiteral("ignored")); // not passing yet
    QCOMPARE(status.simpleText(), QStringLiteral("2 items in /x/"));
    status.beginPassing();
    // Passing nests: each begin needs its own end before the line gets back its own text.
    status.beginPassing(); // two pieces of work at once
    status.showPassing(QStringLiteral("Scanning /x/a/"));
    QCOMPARE(status.simpleText(), QStringLiteral("Scanning /x/a/"));
    // The mark is hidden while a passing text shows.
    QVERIFY(status.unreadMark()->isHidden());
    if (summaryMeanwhile) {
        // A summary set here is kept for later, while passing texts go on showing.
        status.setSimpleText(QStringLiteral("1 items in /y/"));
        status.setUnread(UnreadFolders{});
        status.showPassing(QStringLiteral("Scanning /x/b/"));
    }
    // One begin is still open, so the latest passing text stays.
    status.endPassing();
    QCOMPARE(status.simpleText(), summaryMeanwhile ? QStringLiteral("Scanning /x/b/") : QStringLiteral("Scanning /x/a/"));
    status.endPassing();
    // The last end restores the line's own text, either the first summary or the one set
    // meanwhile. The mark returns only if that summary has unread folders.
    QCOMPARE(status.simpleText(), shownAfter);
    QCOMPARE(!status.unreadMark()->isHidden(), markAfter);
    // An end without a matching begin is ignored.
    status.endPassing(); // one too many changes nothing
    QCOMPARE(status.simpleText(), shownAfter);
}

QTEST_MAIN(ReportListTest)
#include "tst_reportlist.moc"
