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

ChartSource TMainForm::chartSource() const
{
    // An opened export brings its own cluster size.
    return ChartSource{reportRows(), m_sort.column, selectedNodeText(),
                       m_geometry.clusterSize != 0 || importOf(selectedNode()) != nullptr, m_report->unit(), &m_format};
}

void TMainForm::setChartBoxHeight(int height)
{
    // Not during the paint itself: the box repaints once more at its new height,
    // and that paint asks for the same height.
    QMetaObject::invokeMethod(
        this,
        [this, height] {
            if (ChartBox->height() != height)
                ChartBox->resize(ChartBox->width(), height);
        },
        Qt::QueuedConnection);
}

void TMainForm::ChartBoxPaint(QPainter& painter)
{
    if (BarButton->isChecked())
        DrawBarChart(painter);
    else if (PieButton->isChecked())
        DrawPieChart(painter);
}

void TMainForm::DrawBarChart(QPainter& painter)
{
    const BarChart chart = LayoutBarChart(chartSource(), ChartBox->width(), ChartMetrics());
    PaintBarChart(painter, chart);
    if (chart.boxHeight)
        setChartBoxHeight(*chart.boxHeight);
}

void TMainForm::DrawPieChart(QPainter& painter)
{
    // The pie never scrolls: the box is as high as the visible part of the page.
    const int visibleHeight = ChartScrollBox->viewport()->height();
    setChartBoxHeight(visibleHeight);
    PaintPieChart(painter, LayoutPieChart(chartSource(), ChartBox->width(), visibleHeight, ChartMetrics()));
}

void TMainForm::ChartBoxMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint position)
{
    if (!BarButton->isChecked()) {
        ChartHitRow = -1;
        return;
    }
    ChartHitRow = BarChartHitRow(LayoutBarChart(chartSource(), ChartBox->width(), ChartMetrics()), position.y());
}

void TMainForm::ChartBoxDblClick()
{
    // The row under the first click's press; the rows may have been rebuilt since.
    if (ChartHitRow < 0 || ChartHitRow >= reportRows().size())
        return;
    selectReportRow(ChartHitRow);
    ListViewDblClick();
}

void TMainForm::SummaryBoxPaint(QPainter& painter)
{
    DrawDiskSummary(painter);
}

void TMainForm::DrawDiskSummary(QPainter& painter)
{
    const TPaintBox* box = Summary->SummaryBox;
    PaintDiskSummary(painter, LayoutDiskSummary(box->width(), box->height(), m_geometry, m_unit.divisor));
}

void TMainForm::ABoutPaintBoxPaint(QPainter& painter)
{
    // Each stripe runs as high as the window, so always the box's full height.
    PaintAboutRamp(painter, LayoutAboutRamp(height()));
}
