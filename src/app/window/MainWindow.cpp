/*
 * Main window of the program. The constructor fills in any missing figure source with the system
 * reader, creates the tool panel, the folder tree in a resizable pane, the tabbed pages and the
 * status line, and then runs the build steps and startUp. Layout is done by hand: an event filter
 * on the central widget turns each resize into placeControls, and the tree pane's resized signal
 * re-places the pages when its bar is dragged. Save, Print and column sorting work on the rows of
 * the report model, and saving switches to the comparison while one is shown. Closing is put off
 * while sub-folder loads are running.
 */
#include "app/window/MainWindow.h"

#include "history/ScanHistory.h"
#include "scan/index/ScanIndex.h"
#include "app/pages/AboutSheet.h"
#include "widgets/BusyCursor.h"
#include "app/pages/ChartScrollArea.h"
#include "widgets/ClickableLabel.h"
#include "widgets/CompactTabStyle.h"
#include "widgets/Glyphs.h"
#include "app/pages/OptionsSheet.h"
#include "app/window/ReportExport.h"
#include "widgets/SansFont.h"
#include "widgets/SplitBar.h"
#include "app/window/SaveReportDialog.h"
#include "selection/SelectionController.h"
#include "app/pages/StatusLine.h"
#include "app/pages/TreemapPage.h"
#include "app/pages/TreePane.h"
#include "charts/gui/ChartFont.h"
#include "widgets/PaintBox.h"
#include "navigation/Subfolders.h"
#include "navigation/gui/SummarySheet.h"
#include "navigation/gui/TreeNodes.h"
#include "report/ReportSort.h"
#include "report/gui/ReportListView.h"
#include "report/gui/ReportModel.h"
#include "tree/KeptTreeShelf.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QPrinter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace {

constexpr int toolPanelHeight = 22;
constexpr int listStatusHeight = 17;
constexpr int treePanelWidth = 217;
constexpr int splitBarWidth = 3;
constexpr int firstWidth = 600; // the window's size at its first start
constexpr int firstHeight = 445;

QToolButton* toolButton(QWidget* panel, int left, const QIcon& icon, const QString& hint)
{
    auto* button = new QToolButton(panel);
    button->setGeometry(left, 0, 22, 22);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    return button;
}

} // namespace

MainWindow::MainWindow(MainWindowSources sources, QWidget* parent)
    : QMainWindow(parent), m_sources(std::move(sources)), m_format(QLocale::system()),
      m_folderOrder(CaseInsensitive(m_format.collator))
{
    // A caller may supply its own drive, memory and system readers; each one left empty gets the
    // system reader.
    if (!m_sources.drives)
        m_sources.drives = ListSystemDrives;
    if (!m_sources.memory)
        m_sources.memory = ReadMemoryFigures;
    if (!m_sources.system)
        m_sources.system = ReadSystemFigures;
    setWindowTitle(QStringLiteral("Trovalix"));
    setWindowIcon(ProgramIcon());
    setFont(SansFont(11));
    resize(firstWidth, firstHeight);
    move(20, 20);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->installEventFilter(this); // its resizes run placeControls

    toolPanel = new QWidget(client);
    buildToolPanel();

    treePane = new TreePane(client);
    // Only the width is set here; the height comes from placeControls.
    treePane->resize(treePanelWidth, treePane->height());
    folderTree = new QTreeWidget;
    folderTree->setHeaderHidden(true);
    folderTree->setColumnCount(1);
    folderTree->setIndentation(19);
    folderTree->setUniformRowHeights(true);
    folderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    folderTree->setSelectionMode(QAbstractItemView::SingleSelection);
    folderTree->setToolTip(tr("Click on an item to analyze it"));
    splitBar = new SplitBar;
    splitBar->setEdge(BarEdge::Right);
    splitBar->resize(splitBarWidth, 0);
    treePane->setContent(folderTree, splitBar);

    pages = new QTabWidget(client);
    pages->tabBar()->setStyle(CompactTabStyle::shared());
    // The report model must exist before buildPages, which hands it to the report list.
    m_report = new ReportModel(m_images, m_format, this);
    buildPages();

    sortStatus = new QLabel(client);
    sortStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sortStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sortStatus->setTextFormat(Qt::PlainText);
    sortStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    statusLine = new StatusLine(this);
    setStatusBar(statusLine);
    // The index is shared: the selection controller holds the same pointer as the window.
    m_index = std::make_shared<ScanIndex>(indexBudget(defaultIndexMegabytes));
    m_selector = new SelectionController(m_index, this);
    m_importRead = new BackgroundJob(this);

    memoryTimer = new QTimer(this);
    memoryTimer->setInterval(timerInterval);
    saveDialog = new SaveReportDialog(this);

    // The order matters: connectHandlers needs the widgets made above, nameParts dereferences each
    // pointer it names and so runs after every build step, and startUp comes last because it reads
    // the settings and shows the window.
    connectHandlers();
    buildTreeViews();
    buildTrash();
    buildComparison();
    buildKeyboard();
    buildHistory();
    nameParts();
    startUp();
}

void MainWindow::nameParts()
{
    // Names by which tests and accessibility tools find the controls.
    const std::pair<QObject*, const char*> parts[] = {
        {toolPanel, "toolPanel"},
        {saveButton, "saveButton"},
        {printButton, "printButton"},
        {barButton, "barButton"},
        {pieButton, "pieButton"},
        {refreshButton, "refreshButton"},
        {openScanButton, "openScanButton"},
        {compareButton, "compareButton"},
        {treePane, "treePane"},
        {folderTree, "folderTree"},
        {splitBar, "splitBar"},
        {pages, "pages"},
        {reportList, "reportList"},
        {comparisonList, "comparisonList"},
        {comparisonSummary, "comparisonSummary"},
        {chartScrollArea, "chartScrollArea"},
        {chartBox, "chartBox"},
        {summaryPage, "summaryPage"},
        {optionsPage, "optionsPage"},
        {aboutPage, "aboutPage"},
        {treemapPage, "treemapPage"},
        {freeSpaceCheckBox, "freeSpaceCheckBox"},
        {filesRowCheckBox, "filesRowCheckBox"},
        {versionCheckBox, "versionCheckBox"},
        {megabyteCheckBox, "megabyteCheckBox"},
        {sortStatus, "sortStatus"},
        {statusLine, "statusLine"},
        {memoryTimer, "memoryTimer"},
        {saveDialog, "saveDialog"},
        {compareLastAction, "compareLastAction"},
    };
    // Each listed pointer must already be set, because setObjectName is called on it directly.
    for (const auto& [part, name] : parts)
        part->setObjectName(QLatin1String(name));
}

MainWindow::~MainWindow() = default;

void MainWindow::buildToolPanel()
{
    toolPanel->resize(toolPanel->width(), toolPanelHeight);
    const QStyle* style = this->style();
    // The buttons are 22 pixels wide and placed by x: 1 and 23 touch, and the wider steps to 55,
    // 108 and 139 leave gaps between the groups.
    saveButton = toolButton(toolPanel, 1, style->standardIcon(QStyle::SP_DialogSaveButton), tr("Save Report"));
    printButton = toolButton(toolPanel, 23, PrintGlyph(), tr("Print Report"));
    barButton = toolButton(toolPanel, 55, BarChartGlyph(), tr("Bar Chart"));
    pieButton = toolButton(toolPanel, 77, PieChartGlyph(), tr("Pie Chart"));
    refreshButton = toolButton(toolPanel, 108, style->standardIcon(QStyle::SP_BrowserReload), tr("Refresh Display"));
    openScanButton = toolButton(toolPanel, 139, style->standardIcon(QStyle::SP_DialogOpenButton), tr("Open Scan"));
    openScanButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    auto* chartKind = new QButtonGroup(toolPanel);
    // Exclusive: checking one chart kind unchecks the other, and bar is checked at the start.
    chartKind->setExclusive(true);
    for (QToolButton* button : {barButton, pieButton}) {
        button->setCheckable(true);
        chartKind->addButton(button);
    }
    barButton->setChecked(true);
}

void MainWindow::buildPages()
{
    reportList = new ReportListView;
    reportList->setModel(m_report);
    pages->addTab(reportList, tr("Report"));

    chartScrollArea = new ChartScrollArea;
    chartBox = new PaintBox;
    chartBox->setFont(ChartFont());
    QPalette black = chartBox->palette();
    black.setColor(QPalette::Window, Qt::black);
    chartBox->setPalette(black);
    chartBox->setAutoFillBackground(true);
    chartBox->resize(0, 44); // the charts size it; until then as high as a chart without rows
    chartScrollArea->setWidget(chartBox);
    pages->addTab(chartScrollArea, tr("Chart"));

    summaryPage = new SummarySheet;
    pages->addTab(summaryPage, tr("Summary"));

    optionsPage = new OptionsSheet;
    // The option check boxes stay owned by the options page; the window keeps pointers so it can
    // connect and name them.
    freeSpaceCheckBox = optionsPage->freeSpaceCheckBox;
    filesRowCheckBox = optionsPage->filesRowCheckBox;
    versionCheckBox = optionsPage->versionCheckBox;
    megabyteCheckBox = optionsPage->megabyteCheckBox;
    pages->addTab(optionsPage, tr("Options"));

    aboutPage = new AboutSheet;
    pages->addTab(aboutPage, tr("About"));
}

void MainWindow::connectHandlers()
{
    connect(treePane, &TreePane::resized, this, &MainWindow::placePages);
    connect(pages, &QTabWidget::currentChanged, this, &MainWindow::rememberPage);
    connect(saveButton, &QToolButton::clicked, this, &MainWindow::saveReport);
    connect(printButton, &QToolButton::clicked, this, &MainWindow::printReport);
    connect(barButton, &QToolButton::clicked, this, &MainWindow::showBarChart);
    connect(pieButton, &QToolButton::clicked, this, &MainWindow::showPieChart);
    connect(refreshButton, &QToolButton::clicked, this, &MainWindow::refreshSelection);
    connect(openScanButton, &QToolButton::clicked, this, &MainWindow::openScanFile);
    connect(memoryTimer, &QTimer::timeout, this, &MainWindow::refreshMemoryFigures);
    connectSelection();
    // Save and Print write the rows shown: with none there is nothing to write.
    connect(m_report, &QAbstractItemModel::modelReset, this, [this] {
        const bool any = !reportRows().isEmpty();
        saveButton->setEnabled(any);
        printButton->setEnabled(any);
    });
    connect(m_selector, &SelectionController::progress, this, &MainWindow::showScanProgress);
    // toggled, not clicked: a state set by the program switches the unit as well.
    connect(megabyteCheckBox, &QCheckBox::toggled, this, &MainWindow::applyUnitChoice);
    connect(folderTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { analyzeNode(current); });
    // Expanding an item loads the level below it, so the tree is filled only as it is opened.
    connect(folderTree, &QTreeWidget::itemExpanded, this, &MainWindow::loadLevelBelow);
    connect(reportList->header(), &QHeaderView::sectionClicked, this, &MainWindow::sortByColumn);
    connect(reportList, &QAbstractItemView::doubleClicked, this, [this] { openSelectedRow(); });
    connect(chartBox, &PaintBox::paint, this, &MainWindow::paintChart);
    connect(chartBox, &PaintBox::mouseDown, this, &MainWindow::rememberChartPress);
    connect(chartBox, &PaintBox::doubleClicked, this, &MainWindow::openChartRow);
    connect(summaryPage->diskChart, &PaintBox::paint, this, &MainWindow::paintDiskChart);
    connect(aboutPage->artwork, &PaintBox::paint, this, &MainWindow::paintAboutPage);
    connect(aboutPage->productPageLink, &ClickableLabel::clicked, this, [this] { openLink(AboutSheet::productPageAddress()); });
    // All four about-page labels open the same address.
    for (ClickableLabel* link : {aboutPage->makerSiteLink, aboutPage->makerNamePicture, aboutPage->softwareToolsPicture, aboutPage->servicesPicture})
        connect(link, &ClickableLabel::clicked, this, [this] { openLink(AboutSheet::makerSiteAddress()); });
}

void MainWindow::startUp()
{
    // Defaults, set before readSettingsAndShow, so they stand unless it replaces them: sort by
    // allocated size descending, kilobytes, and page 4.
    m_sort = SortState{AllocatedSizeColumn, false};
    m_unit = DisplayUnit::kilobytes();
    m_pageIndex = 4;
    setMinimumSize(legibleSize());
    readSettingsAndShow();
    // m_pageIndex counts pages, so it goes through tabOfPage before selecting a tab.
    pages->setCurrentIndex(tabOfPage(m_pageIndex));
    m_geometry.clusterSize = 0;
    sortStatus->setText(SortStatusText(m_sort));
    buildDriveTree();
    showSystemSummary();
    showMemorySummary();
    // From here the memory figures are refreshed on every timer tick, through
    // refreshMemoryFigures.
    memoryTimer->start();
}

QSize MainWindow::legibleSize() const
{
    // Every tab shows without scroll arrows beside the tree at its first width,
    // and the Summary page's groups stand one under the other.
    const int frame = pages->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pages);
    const QSize tabs = pages->tabBar()->sizeHint();
    // For example, a tab bar 350 wide with a frame of 2 gives 217 + 350 + 4 = 571, below 600, so
    // it is kept.
    const int width = treePanelWidth + tabs.width() + 2 * frame;
    const int height = toolPanelHeight + tabs.height() + summaryPage->minimumHeight() + 2 * frame +
                       listStatusHeight + StatusLine::lineHeight;
    // The window never asks for more than its first size.
    return QSize(std::min(width, firstWidth), std::min(height, firstHeight));
}

void MainWindow::placeControls()
{
    const QWidget* client = centralWidget();
    const int width = client->width();
    const int height = client->height();
    toolPanel->setGeometry(0, 0, width, toolPanelHeight);
    sortStatus->setGeometry(0, height - listStatusHeight, width, listStatusHeight);
    // The tree pane keeps its own width and fills the height between panel and sort status; at a
    // client height of 300 that is 300 − 22 − 17 = 261, and max keeps it at 0 or more in a tiny
    // window.
    treePane->setGeometry(0, toolPanelHeight, treePane->width(),
                           std::max(0, height - toolPanelHeight - listStatusHeight));
    placePages();
}

void MainWindow::placePages()
{
    // The page control reaches as far past the right edge as the bar is wide,
    // where it is clipped: its width is the client's less the tree's.
    const int width = centralWidget()->width();
    // Called from placeControls and from the pane's resized signal, so dragging the split bar
    // re-places the pages too.
    pages->setGeometry(treePane->x() + treePane->width(), treePane->y(),
                             std::max(0, width - folderTree->width()), treePane->height());
}

void MainWindow::rememberPage(int index)
{
    // Stored as a page number, not a tab index, through pageOfTab.
    m_pageIndex = pageOfTab(index);
}

void MainWindow::showBarChart()
{
    // repaint, not update, so the chart is drawn again at once.
    chartBox->repaint();
}

void MainWindow::showPieChart()
{
    chartBox->repaint();
}

void MainWindow::saveReport()
{
    // While a comparison is shown, Save writes it instead of the report.
    if (isComparing()) {
        saveComparison();
        return;
    }
    SaveReportAs(this, *saveDialog, reportRows(), m_report->unit(), m_format);
}

void MainWindow::printReport()
{
    // The title is the selected node's path; with no node selected the dialog
    // is still shown, and nothing is printed.
    const QTreeWidgetItem* node = selectedNode();
    const std::optional<QString> nodePath =
        node ? std::optional<QString>(QFile::decodeName(NodePath(node))) : std::nullopt;
    PrintReportAs(this, printer(), reportRows(), m_report->unit(), nodePath, m_format);
}

QPrinter& MainWindow::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The printer is made once at high resolution and kept, so its settings carry over from one
    // print to the next.
    return *m_printer;
}

void MainWindow::refreshSelection()
{
    analyzeNode(folderTree->currentItem(), true);
    if (isComparing()) // the comparison too is made afresh
        compareFolder(selectedNodePath());
}

void MainWindow::refreshMemoryFigures()
{
    showMemorySummary();
}

void MainWindow::applyUnitChoice()
{
    m_unit = megabyteCheckBox->isChecked() ? DisplayUnit::megabytes() : DisplayUnit::kilobytes();
}

void MainWindow::sortByColumn(int column)
{
    // The busy cursor lasts until the method returns.
    BusyCursor busy;
    m_sort = SortStateAfterColumnClick(m_sort, column);
    // Every selected row stays selected, found again by its name and kind.
    QSet<QPair<QByteArray, int>> others;
    // The selection is captured before sorting because row numbers change; name plus kind tells
    // apart a file and a folder that share a name.
    for (const int row : reportList->selectedRows())
        others.insert({reportRows()[row].rawName, static_cast<int>(reportRows()[row].kind)});
    // sortRows returns the new place of the current row, or a negative value for none.
    const int selected = m_report->sortRows(m_sort, m_format, reportList->selectedRow());
    if (selected >= 0)
        reportList->selectRow(selected);
    // Only a selection of more than one row needs restoring; a single one is already covered by
    // selectRow above.
    if (others.size() > 1) {
        QList<int> rows;
        for (int row = 0; row < reportRows().size(); ++row)
            if (others.contains({reportRows()[row].rawName, static_cast<int>(reportRows()[row].kind)}))
                rows.append(row);
        reportList->addToSelection(rows);
    }
    // The status text, the header arrow and the chart are brought up to date with the new sort.
    sortStatus->setText(SortStatusText(m_sort));
    showSortArrow();
    chartBox->repaint();
}

void MainWindow::showSortArrow()
{
    reportList->header()->setSortIndicator(m_sort.column, m_sort.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void MainWindow::openLink(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address)); // a failure is of no consequence
}

const ReportRows& MainWindow::reportRows() const
{
    return m_report->rows();
}

QTreeWidgetItem* MainWindow::selectedNode() const
{
    return folderTree->currentItem();
}

QString MainWindow::selectedNodeText() const
{
    const QTreeWidgetItem* node = selectedNode();
    // With no node selected this gives an empty string.
    return node ? node->text(0) : QString();
}

QByteArray MainWindow::selectedNodePath() const
{
    return NodePath(selectedNode());
}

int MainWindow::selectedNodeLevel() const
{
    return NodeLevel(selectedNode());
}

void MainWindow::selectReportRow(int row)
{
    reportList->selectRow(row);
}

bool MainWindow::isBusy() const
{
    // Busy while any of these runs: sub-folder loads, a scan, an export read or a comparison.
    return m_loads > 0 || m_selector->isBusy() || m_importRead->isRunning() || comparisonBusy();
}

const SelectionState& MainWindow::selection() const
{
    return m_selector->state();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_loads > 0) {
        // Closing waits until the sub-folders being loaded are in; an export
        // being read is left behind like a scan.
        m_closeWhileBusy = true;
        // Ignoring the event keeps the window open; m_closeWhileBusy records that closing was
        // asked for.
        event->ignore();
        return;
    }
    // A scan in progress is told to stop and left behind: the window closes at
    // once, and the program does not wait for the job's threads (main).
    m_selector->stop();
    cancelImport();
    // Settings are saved only on a close that goes ahead, after the scan and the import have been
    // told to stop.
    saveSettings();
    QMainWindow::closeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        placeControls();
    // The event is still passed on, so the central widget handles its own resize as usual.
    return QMainWindow::eventFilter(watched, event);
}
