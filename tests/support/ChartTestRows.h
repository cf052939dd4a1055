#pragma once

#include "report/ReportRow.h"
#include "charts/ChartText.h"
#include "support/TestRows.h"

#include <QString>

// Fixed text measures for chart layouts: every character 6 pixels wide, every
// text 11 pixels high.
inline ChartTextMetrics FixedChartMetrics()
{
    return ChartTextMetrics{[](const QString& text) { return static_cast<int>(text.size()) * 6; },
                            [](const QString&) { return 11; }};
}

// A folder row whose four numeric columns hold the given texts.
inline ReportRow ChartRow(const QString& name, const QString& actual, const QString& allocated = QString(),
                          const QString& efficiency = QString(), const QString& slice = QString())
{
    return TestRow(name.toUtf8(), ClosedFolderImage, {actual, allocated, efficiency, slice});
}

// n rows whose actual size is `value(i)` KB.
template <typename F>
ReportRows ChartRows(int n, F value)
{
    ReportRows rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows.push_back(ChartRow(QStringLiteral("row%1").arg(i), QStringLiteral("%1KB").arg(value(i))));
    return rows;
}
