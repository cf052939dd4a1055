// The window's chart handlers: each lays its chart out from the window's state
// and hands the layout to the painter that draws it.

#include "app/window/MainWindow.h"

#include "app/pages/AboutSheet.h"
#include "app/pages/ChartScrollArea.h"
#include "charts/AboutRampLayout.h"
#include "charts/BarChartLayout.h"
#include "charts/DiskSummaryLayout.h"
#include "charts/PieChartLayout.h"
#include "charts/gui/ChartFont.h"
#include "charts/gui/ChartPainter.h"
#include "widgets/PaintBox.h"
#include "navigation/gui/SummarySheet.h"
#include "report/gui/ReportModel.h"

#include <QPainter>
#include <QToolButton>

ChartSource MainWindow::chartSource() const
{
    // An opened export brings its own cluster size.
    return ChartSource{reportRows(), m_sort.column, selectedNodeText(),
                       m_geometry.clusterSize != 0 || importOf(selectedNode()) != nullptr, m_report->unit(), &m_format};
}

void MainWindow::setChartBoxHeight(int height)
{
    // Not during the paint itself: the box repaints once more at its new height,
    // and that paint asks for the same height.
    QMetaObject::invokeMethod(
        this,
        [this, height] {
            if (chartBox->height() != height)
                chartBox->resize(chartBox->width(), height);
        },
        Qt::QueuedConnection);
}

void MainWindow::paintChart(QPainter& painter)
{
    if (barButton->isChecked())
        drawBarChart(painter);
    else if (pieButton->isChecked())
        drawPieChart(painter);
}

void MainWindow::drawBarChart(QPainter& painter)
{
    const BarChart chart = isComparing() ? changeChart() : LayoutBarChart(chartSource(), chartBox->width(), ChartMetrics());
    PaintBarChart(painter, chart);
    if (chart.boxHeight)
        setChartBoxHeight(*chart.boxHeight);
}

void MainWindow::drawPieChart(QPainter& painter)
{
    // The pie never scrolls: the box is as high as the visible part of the page.
    const int visibleHeight = chartScrollArea->viewport()->height();
    setChartBoxHeight(visibleHeight);
    PaintPieChart(painter, LayoutPieChart(chartSource(), chartBox->width(), visibleHeight, ChartMetrics()));
}

void MainWindow::rememberChartPress(Qt::MouseButton, Qt::KeyboardModifiers, QPoint position)
{
    if (!barButton->isChecked()) {
        m_chartHitRow = -1;
        return;
    }
    m_chartHitRow = BarChartHitRow(isComparing() ? changeChart()
                                                 : LayoutBarChart(chartSource(), chartBox->width(), ChartMetrics()),
                                   position.y());
}

void MainWindow::openChartRow()
{
    if (isComparing()) {
        openComparedRow(m_chartHitRow);
        return;
    }
    // The row under the first click's press; the rows may have been rebuilt since.
    if (m_chartHitRow < 0 || m_chartHitRow >= reportRows().size())
        return;
    selectReportRow(m_chartHitRow);
    openSelectedRow();
}

void MainWindow::paintDiskChart(QPainter& painter)
{
    drawDiskSummary(painter);
}

void MainWindow::drawDiskSummary(QPainter& painter)
{
    const PaintBox* box = summaryPage->diskChart;
    PaintDiskSummary(painter, LayoutDiskSummary(box->width(), box->height(), m_geometry, m_unit.divisor));
}

void MainWindow::paintAboutPage(QPainter& painter)
{
    // Each stripe runs as high as the window, so always the box's full height.
    PaintAboutRamp(painter, LayoutAboutRamp(height()));
}
