// The main window's remembered settings: read while it is created, written
// when it closes. The values and their rules are SettingsStore's; here they
// meet the window's controls.

#include "app/window/MainWindow.h"
#include "app/pages/OptionsSheet.h"
#include "scan/index/ScanIndex.h"
#include "app/settings/SettingsStore.h"
#include "report/gui/ReportListView.h"

#include <QCheckBox>
#include <QDebug>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QToolButton>

namespace {

// 0 normal, 1 minimised, 2 maximised.
int stateNumber(Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized)
        return 1;
    if (state & Qt::WindowMaximized)
        return 2;
    return 0;
}

Qt::WindowStates stateFlags(int number)
{
    return number == 1 ? Qt::WindowMinimized : number == 2 ? Qt::WindowMaximized : Qt::WindowNoState;
}

QList<QRect> availableAreas()
{
    QList<QRect> bounds;
    for (const QScreen* screen : QGuiApplication::screens())
        bounds.push_back(screen->availableGeometry());
    return bounds;
}

} // namespace

void MainWindow::readSettingsAndShow()
{
    SettingsStore store;
    if (!store.isUsable())
        qWarning().noquote() << "Trovalix: the settings file" << store.fileName()
                             << "is not a regular file; starting with the default settings";
    WindowSettings settings = currentSettings();

    store.readPlacement(settings, availableAreas());
    setWindowState(stateFlags(settings.windowState));
    if (settings.windowState != 2) {
        resize(settings.windowWidth, settings.windowHeight);
        move(settings.windowLeft, settings.windowTop);
    }

    store.readChoices(settings);
    // Not among the values saved at close: the user sets it in the file.
    m_index->setBudget(indexBudget(store.readInteger(QStringLiteral("ScanIndexMegabytes"), defaultIndexMegabytes)));
    // Checking the megabyte box switches the display unit through its handler.
    freeSpaceCheckBox->setChecked(settings.showFreeFolder);
    filesRowCheckBox->setChecked(settings.showFilesFolder);
    versionCheckBox->setChecked(settings.showVersion);
    megabyteCheckBox->setChecked(settings.showMegabytes);
    optionsPage->setExcludeText(settings.excludePatterns);
    optionsPage->excludeCachesCheckBox->setChecked(settings.excludeCaches);
    optionsPage->keepScansCheckBox->setChecked(settings.keepScans);
    // One of the two is always down: the Bar button cannot be raised directly,
    // so it stays down unless the Pie button goes down.
    barButton->setChecked(settings.showBarChart);
    pieButton->setChecked(settings.showPieChart);
    m_sort = SortState{settings.sortColumn, settings.sortAscending};
    showSortArrow();
    m_pageIndex = settings.tabPage;

    show();

    store.readColumnWidths(settings);
    for (int i = 0; i < WindowSettings::columnCount; ++i)
        reportList->header()->resizeSection(i, settings.columnWidths[i]);
}

WindowSettings MainWindow::currentSettings() const
{
    WindowSettings settings;
    // The size without the window manager's frame and the frame's position:
    // what resize() and move() take back at the next start.
    settings.windowHeight = height();
    settings.windowWidth = width();
    settings.windowLeft = x();
    settings.windowTop = y();
    settings.windowState = stateNumber(windowState());
    settings.showFreeFolder = freeSpaceCheckBox->isChecked();
    settings.showFilesFolder = filesRowCheckBox->isChecked();
    settings.showVersion = versionCheckBox->isChecked();
    settings.showMegabytes = megabyteCheckBox->isChecked();
    settings.showBarChart = barButton->isChecked();
    settings.showPieChart = pieButton->isChecked();
    settings.sortColumn = m_sort.column;
    settings.sortAscending = m_sort.ascending;
    // TabPage keeps its range 0-4: the Treemap page is remembered as its neighbour, the Chart.
    settings.tabPage = m_pageIndex == treemapPageNumber ? 1 : m_pageIndex;
    settings.excludePatterns = optionsPage->excludeText();
    settings.excludeCaches = optionsPage->excludeCachesCheckBox->isChecked();
    settings.keepScans = optionsPage->keepScansCheckBox->isChecked();
    for (int i = 0; i < WindowSettings::columnCount; ++i)
        settings.columnWidths[i] = reportList->header()->sectionSize(i);
    return settings;
}

void MainWindow::saveSettings()
{
    SettingsStore store;
    // Closing goes on either way: the settings are not worth keeping the window for.
    if (!store.Write(currentSettings()))
        qWarning().noquote() << "Trovalix: the settings could not be saved to" << store.fileName();
}
