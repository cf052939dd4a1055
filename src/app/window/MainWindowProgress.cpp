#include "app/window/MainWindow.h"

#include "app/pages/StatusLine.h"
#include "jobs/ScanJob.h"
#include "navigation/ScanProgressText.h"

void MainWindow::showScanProgress(const ScanJobProgress& progress)
{
    // The controller tells none while a report on show is refreshed.
    const QString counts = ScanCountsText(progress.figures, progress.elapsedMs, m_format);
    statusLine->setSimpleText(ScanningText(progress.reached, counts), counts.size() + scanningSeparator.size());
}
