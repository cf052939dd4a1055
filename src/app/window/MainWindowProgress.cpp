#include "app/window/MainWindow.h"

#include "app/pages/StatusLine.h"
#include "jobs/ScanJob.h"
#include "navigation/ScanProgressText.h"

void MainWindow::showScanProgress(const ScanJobProgress& progress)
{
    // While a report from the index is refreshed, the status line says so, not what the walk reaches.
    if (m_selection.refreshing())
        return;
    const QString counts = ScanCountsText(progress.figures, progress.elapsedMs, m_format);
    statusLine->setSimpleText(ScanningText(progress.reached, counts), counts.size() + scanningSeparator.size());
}
