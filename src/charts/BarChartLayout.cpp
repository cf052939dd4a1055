#include "charts/BarChartLayout.h"

#include "charts/ChartedColumn.h"

#include <algorithm>

BarChart LayoutBarChart(const ChartSource& source, int width, const ChartTextMetrics& metrics)
{
    BarChart chart;
    if (!source.driveAvailable) {
        chart.message = CentredChartText(NoDriveMessage, width, 4, metrics);
        return chart;
    }

    const int n = static_cast<int>(std::min<qsizetype>(source.rows.size(), MaxBarChartRows));
    const int column = ChartedColumn(source.sortColumn);
    const int left = width / 3;
    if (n > 0)
        chart.title = ChartText{ChartTitle(source.sortColumn, source.nodeText), QPoint(left, 4), std::nullopt};

    chart.rows.resize(n);
    for (int i = 0; i < n; ++i) {
        chart.rows[i].index = i;
        chart.rows[i].value = ChartValue(source.rows[i], column);
        chart.maximum = std::max(chart.maximum, chart.rows[i].value);
    }

    // The bars share the width right of the names, less 10 pixels; the product is
    // formed in 128 bits so that no value can overflow it.
    const int64_t span = width - left - 10;
    for (BarChartRow& r : chart.rows) {
        const ReportRow& row = source.rows[r.index];
        const int top = BarRowPitch * r.index + BarChartTop + 1;
        const int bottom = top + BarHeight;
        const int right = left + 1 + static_cast<int>(static_cast<__int128>(span) * r.value / chart.maximum);
        r.bar = QRect(left, top, std::max(0, right - left), BarHeight);
        r.colour = ChartItemColor(r.value, chart.maximum);

        const QString name = row.name();
        const int y = top + (BarHeight - metrics.height(name)) / 2;
        r.name = ChartText{name, QPoint(5, y), QRect(5, top, std::max(0, left - 10), bottom - top)};

        const QString valueText = ChartValueText(source, row, column);
        const int x = r.value > chart.maximum / 2 ? (left + right) / 2 - metrics.width(valueText) / 2 : right + 3;
        r.valueText = ChartText{valueText, QPoint(x, y), std::nullopt};
    }
    // The last bar's bottom plus one row's pitch.
    chart.boxHeight = BarRowPitch * n + BarChartTop + 14;
    return chart;
}

int BarChartHitRow(const BarChart& chart, int y)
{
    // Truncating toward zero, so lines 16 to 29 still belong to row 0.
    const int row = (y - BarChartTop) / BarRowPitch;
    if (row < 0 || row >= chart.rows.size())
        return -1;
    return row;
}
