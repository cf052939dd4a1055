/*
 * Gathers the controls a test drives into one struct of plain pointers, each found by object name
 * under the given window. Two helpers build on it to click the report list's heading and rows with
 * synthetic mouse events. The helpers make a fresh struct each time they are called. The struct
 * holds borrowed pointers, so it must not outlive the window.
 */
#pragma once

// The window's controls as a test reaches them: by their object names, as any
// tool outside the window would. Made afresh where needed; cheap enough for tests.

#include "app/pages/AboutSheet.h"
#include "app/pages/ChartScrollArea.h"
#include "app/pages/OptionsSheet.h"
#include "app/pages/StatusLine.h"
#include "app/pages/TreePane.h"
#include "app/window/MainWindow.h"
#include "app/window/SaveReportDialog.h"
#include "navigation/gui/SummarySheet.h"
#include "report/gui/ReportListView.h"
#include "app/pages/TreemapPage.h"
#include "widgets/PaintBox.h"
#include "widgets/SplitBar.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// Searches every descendant of window, at any depth, for a Part with that object name. A missing
// control, or one of another type, ends the whole test program through qFatal, which names the
// control.
template <class Part>
Part* WindowPart(const QObject& window, const char* name)
{
    Part* part = window.findChild<Part*>(QLatin1String(name));
    if (!part)
        qFatal("the window has no control named %s", name);
    return part;
}

struct WindowParts {
    // Members are initialised in declaration order, so the lookups run in that order and the first
    // missing control stops the run.
    explicit WindowParts(const QObject& w)
        : toolPanel(WindowPart<QWidget>(w, "toolPanel")), saveButton(WindowPart<QToolButton>(w, "saveButton")),
          printButton(WindowPart<QToolButton>(w, "printButton")), barButton(WindowPart<QToolButton>(w, "barButton")),
          pieButton(WindowPart<QToolButton>(w, "pieButton")),
          refreshButton(WindowPart<QToolButton>(w, "refreshButton")),
          openScanButton(WindowPart<QToolButton>(w, "openScanButton")),
          compareButton(WindowPart<QToolButton>(w, "compareButton")), treePane(WindowPart<TreePane>(w, "treePane")),
          folderTree(WindowPart<QTreeWidget>(w, "folderTree")), splitBar(WindowPart<SplitBar>(w, "splitBar")),
          pages(WindowPart<QTabWidget>(w, "pages")), reportList(WindowPart<ReportListView>(w, "reportList")),
          comparisonList(WindowPart<ReportListView>(w, "comparisonList")),
          comparisonSummary(WindowPart<QLabel>(w, "comparisonSummary")),
          chartScrollArea(WindowPart<ChartScrollArea>(w, "chartScrollArea")),
          chartBox(WindowPart<PaintBox>(w, "chartBox")), summaryPage(WindowPart<SummarySheet>(w, "summaryPage")),
          optionsPage(WindowPart<OptionsSheet>(w, "optionsPage")), aboutPage(WindowPart<AboutSheet>(w, "aboutPage")),
          treemapPage(WindowPart<TreemapPage>(w, "treemapPage")),
          freeSpaceCheckBox(WindowPart<QCheckBox>(w, "freeSpaceCheckBox")),
          filesRowCheckBox(WindowPart<QCheckBox>(w, "filesRowCheckBox")),
          versionCheckBox(WindowPart<QCheckBox>(w, "versionCheckBox")),
          megabyteCheckBox(WindowPart<QCheckBox>(w, "megabyteCheckBox")),
          sortStatus(WindowPart<QLabel>(w, "sortStatus")), statusLine(WindowPart<StatusLine>(w, "statusLine")),
          memoryTimer(WindowPart<QTimer>(w, "memoryTimer")), saveDialog(WindowPart<SaveReportDialog>(w, "saveDialog")),
          compareLastAction(WindowPart<QAction>(w, "compareLastAction"))
    {
    }

    QWidget* toolPanel;
    QToolButton* saveButton;
    QToolButton* printButton;
    QToolButton* barButton;
    QToolButton* pieButton;
    QToolButton* refreshButton;
    QToolButton* openScanButton;
    QToolButton* compareButton;
    TreePane* treePane;
    QTreeWidget* folderTree;
    SplitBar* splitBar;
    QTabWidget* pages;
    ReportListView* reportList;
    ReportListView* comparisonList; // shown in place of reportList while comparing
    QLabel* comparisonSummary;
    ChartScrollArea* chartScrollArea;
    PaintBox* chartBox;
    SummarySheet* summaryPage;
    OptionsSheet* optionsPage;
    AboutSheet* aboutPage;
    TreemapPage* treemapPage;
    QCheckBox* freeSpaceCheckBox;
    QCheckBox* filesRowCheckBox;
    QCheckBox* versionCheckBox;
    QCheckBox* megabyteCheckBox;
    QLabel* sortStatus;
    StatusLine* statusLine;
    // This is not a widget: findChild reaches any QObject child, so timers and actions are found
    // the same way.
    QTimer* memoryTimer;
    SaveReportDialog* saveDialog;
    QAction* compareLastAction;
};

// The controls of `window`, found afresh.
inline WindowParts PartsOf(const QObject& window)
{
    return WindowParts(window);
}

// Clicks the heading of report column `column` as a user does, on the Report
// page; the page shown before comes back.
inline void ClickColumnHeading(const QObject& window, int column)
{
    const WindowParts parts(window);
    // The page index is kept so that the page shown before the click can be restored.
    const int page = parts.pages->currentIndex();
    parts.pages->setCurrentWidget(parts.reportList);
    QHeaderView* header = parts.reportList->header();
    // x is the middle of the column's section in header viewport coordinates, after scrolling: a
    // section at 100 with width 80 gives 140. y is half the header's height.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    parts.pages->setCurrentIndex(page);
}

// Double-clicks report row `row` (display order) as a user does, on the Report page.
inline void DoubleClickReportRow(const QObject& window, int row)
{
    const WindowParts parts(window);
    parts.pages->setCurrentWidget(parts.reportList);
    // row counts in the order the view's model gives, in column 0.
    const QModelIndex index = parts.reportList->model()->index(row, 0);
    // Scrolling first keeps visualRect inside the viewport, so the click lands on the row.
    parts.reportList->scrollTo(index);
    const QPoint centre = parts.reportList->visualRect(index).center();
    // A single click comes first, as with a user's double-click, so the row is current before the
    // double-click arrives; unlike ClickColumnHeading, the Report page stays shown afterwards.
    QTest::mouseClick(parts.reportList->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(parts.reportList->viewport(), Qt::LeftButton, {}, centre);
}
