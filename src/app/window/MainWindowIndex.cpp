// The scan index in the window: a folder whose sub-folders an earlier scan
// walked shows its report at once, and the walk that follows replaces it only
// where it differs, keeping the selected row and the scroll position.

#include "app/window/MainWindow.h"

#include "scan/index/ScanIndex.h"
#include "app/pages/StatusLine.h"
#include "report/FolderReport.h"
#include "report/SameRows.h"
#include "report/gui/ReportListView.h"
#include "report/gui/ReportModel.h"

#include <QScrollBar>

#include <algorithm>

size_t MainWindow::indexBudget(int megabytes)
{
    // A damaged value keeps the default; 0 keeps no index at all.
    if (megabytes < 0 || megabytes > 1 << 20)
        megabytes = defaultIndexMegabytes;
    return static_cast<size_t>(megabytes) << 20;
}

void MainWindow::showIndexedReport(const ScanResult& result)
{
    m_report->setRows(ReportRows(result.rows), result.unit);
    statusLine->setSimpleText(tr("Refreshing report..."));
    statusLine->setUnread(result.unread);
}

void MainWindow::showScannedReport(const ScanResult& result, bool shownEarly)
{
    if (!shownEarly) {
        m_report->setRows(ReportRows(result.rows), result.unit);
    } else if (!(m_report->unit() == result.unit) || !SameRows(reportRows(), result.rows)) {
        const int selected = reportList->selectedRow();
        const ReportRow* was = selected >= 0 && selected < reportRows().size() ? &reportRows()[selected] : nullptr;
        const QByteArray name = was ? was->rawName : QByteArray();
        const RowKind kind = was ? was->kind : RowKind::folder;
        const int scroll = reportList->verticalScrollBar()->value();
        const int across = reportList->horizontalScrollBar()->value();
        m_report->setRows(ReportRows(result.rows), result.unit);
        if (was) {
            const ReportRows& rows = reportRows();
            const auto found = std::find_if(rows.begin(), rows.end(),
                                            [&](const ReportRow& r) { return r.kind == kind && r.rawName == name; });
            if (found != rows.end())
                reportList->selectRow(static_cast<int>(found - rows.begin()));
        }
        reportList->verticalScrollBar()->setValue(scroll);
        reportList->horizontalScrollBar()->setValue(across);
    }
    statusLine->setSimpleText(result.summaryLine);
    statusLine->setUnread(result.unread);
}
