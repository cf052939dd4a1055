#include "app/window/MainWindow.h"

#include "scan/index/ScanIndex.h"
#include "app/pages/AboutSheet.h"
#include "widgets/BusyCursor.h"
#include "app/pages/ChartScrollArea.h"
#include "widgets/ClickableLabel.h"
#include "widgets/Glyphs.h"
#include "app/pages/OptionsSheet.h"
#include "app/window/ReportExport.h"
#include "widgets/SansFont.h"
#include "widgets/SplitBar.h"
#include "app/window/SaveReportDialog.h"
#include "jobs/ScanJob.h"
#include "app/pages/StatusLine.h"
#include "jobs/StatusRelay.h"
#include "app/pages/TreePane.h"
#include "charts/gui/ChartFont.h"
#include "widgets/PaintBox.h"
#include "navigation/Subfolders.h"
#include "navigation/gui/SummarySheet.h"
#include "navigation/gui/TreeNodes.h"
#include "report/ReportSort.h"
#include "report/gui/ReportListView.h"
#include "report/gui/ReportModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHeaderView>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QStyle>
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

TMainForm::TMainForm(MainFormSources sources, QWidget* parent)
    : QMainWindow(parent), m_sources(std::move(sources)), m_format(QLocale::system()),
      m_folderOrder(CaseInsensitive(m_format.collator))
{
    if (!m_sources.drives)
        m_sources.drives = ListSystemDrives;
    if (!m_sources.memory)
        m_sources.memory = ReadMemoryFigures;
    if (!m_sources.system)
        m_sources.system = ReadSystemFigures;
    setWindowTitle(QStringLiteral("Trovalix"));
    setWindowIcon(ProgramIcon());
    setFont(SansFont(11));
    resize(600, 445);
    move(20, 20);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->installEventFilter(this); // its resizes run FormResize

    ToolPanel = new QWidget(client);
    buildToolPanel();

    TreePanel = new TreePane(client);
    TreePanel->resize(treePanelWidth, TreePanel->height());
    TreeView = new QTreeWidget;
    TreeView->setHeaderHidden(true);
    TreeView->setColumnCount(1);
    TreeView->setIndentation(19);
    TreeView->setUniformRowHeights(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView->setToolTip(tr("Click on an item to analyze it"));
    SplitBar = new TSplitBar;
    SplitBar->setAlign(alRight);
    SplitBar->resize(splitBarWidth, 0);
    TreePanel->setContent(TreeView, SplitBar);

    PageControl = new QTabWidget(client);
    m_report = new ReportModel(m_images, m_format, this);
    buildPages();

    ListStatus = new QLabel(client);
    ListStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ListStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListStatus->setTextFormat(Qt::PlainText);
    ListStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    StatusBar = new StatusLine(this);
    setStatusBar(StatusBar);
    m_status = new StatusRelay([this](const QString& text) { StatusBar->setSimpleText(text); }, this);
    m_job = new ScanJob(this);
    m_index = std::make_shared<ScanIndex>(indexBudget(defaultIndexMegabytes));

    Timer = new QTimer(this);
    Timer->setInterval(timerInterval);
    SaveDialog = new SaveReportDialog(this);

    connectHandlers();
    buildKeyboard();
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::buildToolPanel()
{
    ToolPanel->resize(ToolPanel->width(), toolPanelHeight);
    const QStyle* style = this->style();
    SaveButton = toolButton(ToolPanel, 1, style->standardIcon(QStyle::SP_DialogSaveButton), tr("Save Report"));
    PrintButton = toolButton(ToolPanel, 23, PrintGlyph(), tr("Print Report"));
    BarButton = toolButton(ToolPanel, 55, BarChartGlyph(), tr("Bar Chart"));
    PieButton = toolButton(ToolPanel, 77, PieChartGlyph(), tr("Pie Chart"));
    refreshButton = toolButton(ToolPanel, 108, style->standardIcon(QStyle::SP_BrowserReload), tr("Refresh Display"));
    OpenScanButton = toolButton(ToolPanel, 139, style->standardIcon(QStyle::SP_DialogOpenButton), tr("Open Scan"));
    OpenScanButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    auto* chartKind = new QButtonGroup(ToolPanel);
    chartKind->setExclusive(true);
    for (QToolButton* button : {BarButton, PieButton}) {
        button->setCheckable(true);
        chartKind->addButton(button);
    }
    BarButton->setChecked(true);
}

void TMainForm::buildPages()
{
    ListView = new ReportListView;
    ListView->setModel(m_report);
    PageControl->addTab(ListView, tr("Report"));

    ChartScrollBox = new ChartScrollArea;
    ChartBox = new TPaintBox;
    ChartBox->setFont(ChartFont());
    QPalette black = ChartBox->palette();
    black.setColor(QPalette::Window, Qt::black);
    ChartBox->setPalette(black);
    ChartBox->setAutoFillBackground(true);
    ChartBox->resize(0, 44); // the charts size it; until then as high as a chart without rows
    ChartScrollBox->setWidget(ChartBox);
    PageControl->addTab(ChartScrollBox, tr("Chart"));

    Summary = new SummarySheet;
    PageControl->addTab(Summary, tr("Summary"));

    Options = new OptionsSheet;
    FreeFolderCheckBox = Options->FreeFolderCheckBox;
    FilesFolderCheckBox = Options->FilesFolderCheckBox;
    VersionCheckBox = Options->VersionCheckBox;
    MegabyteCheckBox = Options->MegabyteCheckBox;
    PageControl->addTab(Options, tr("Options"));

    About = new AboutSheet;
    PageControl->addTab(About, tr("About"));
}

void TMainForm::connectHandlers()
{
    connect(TreePanel, &TreePane::resized, this, &TMainForm::TreePanelResize);
    connect(PageControl, &QTabWidget::currentChanged, this, &TMainForm::PageControlChange);
    connect(SaveButton, &QToolButton::clicked, this, &TMainForm::SaveButtonClick);
    connect(PrintButton, &QToolButton::clicked, this, &TMainForm::PrintButtonClick);
    connect(BarButton, &QToolButton::clicked, this, &TMainForm::BarButtonClick);
    connect(PieButton, &QToolButton::clicked, this, &TMainForm::PieButtonClick);
    connect(refreshButton, &QToolButton::clicked, this, &TMainForm::refreshButtonClick);
    connect(OpenScanButton, &QToolButton::clicked, this, &TMainForm::OpenScanButtonClick);
    connect(Timer, &QTimer::timeout, this, &TMainForm::TimerTimer);
    connect(m_job, &ScanJob::step, this, &TMainForm::ScanStep);
    // While a report from the index is refreshed, the status line says so, not what the walk reaches.
    connect(m_job, &ScanJob::status, StatusBar, [this](const QString& text) {
        if (!m_refreshing)
            StatusBar->setSimpleText(text);
    });
    // toggled, not clicked: a state set by the program switches the unit as well.
    connect(MegabyteCheckBox, &QCheckBox::toggled, this, &TMainForm::MegabyteCheckBoxClick);
    connect(TreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { TreeViewChange(current); });
    connect(TreeView, &QTreeWidget::itemExpanded, this, &TMainForm::TreeViewExpanding);
    connect(ListView->header(), &QHeaderView::sectionClicked, this, &TMainForm::ListViewColumnClick);
    connect(ListView, &QAbstractItemView::doubleClicked, this, [this] { ListViewDblClick(); });
    connect(ChartBox, &TPaintBox::paint, this, &TMainForm::ChartBoxPaint);
    connect(ChartBox, &TPaintBox::mouseDown, this, &TMainForm::ChartBoxMouseDown);
    connect(ChartBox, &TPaintBox::dblClick, this, &TMainForm::ChartBoxDblClick);
    connect(Summary->SummaryBox, &TPaintBox::paint, this, &TMainForm::SummaryBoxPaint);
    connect(About->ABoutPaintBox, &TPaintBox::paint, this, &TMainForm::ABoutPaintBoxPaint);
    connect(About->Label25, &ClickableLabel::clicked, this, [this] { OpenLink(AboutSheet::productPageAddress()); });
    for (ClickableLabel* link : {About->Label27, About->Image2, About->Image3, About->Image4})
        connect(link, &ClickableLabel::clicked, this, [this] { OpenLink(AboutSheet::makerSiteAddress()); });
}

void TMainForm::FormCreate()
{
    m_sort = SortState{colAllocatedSize, false};
    m_unit = DisplayUnit::kilobytes();
    m_pageIndex = 4;
    ReadSettingsAndShow();
    PageControl->setCurrentIndex(m_pageIndex);
    m_geometry.clusterSize = 0;
    ListStatus->setText(SortStatusText(m_sort));
    BuildDriveTree();
    ShowSystemSummary();
    ShowMemorySummary();
    Timer->start();
}

void TMainForm::FormResize()
{
    const QWidget* client = centralWidget();
    const int width = client->width();
    const int height = client->height();
    ToolPanel->setGeometry(0, 0, width, toolPanelHeight);
    ListStatus->setGeometry(0, height - listStatusHeight, width, listStatusHeight);
    TreePanel->setGeometry(0, toolPanelHeight, TreePanel->width(),
                           std::max(0, height - toolPanelHeight - listStatusHeight));
    TreePanelResize();
}

void TMainForm::TreePanelResize()
{
    // The page control reaches as far past the right edge as the bar is wide,
    // where it is clipped: its width is the client's less the tree's.
    const int width = centralWidget()->width();
    PageControl->setGeometry(TreePanel->x() + TreePanel->width(), TreePanel->y(),
                             std::max(0, width - TreeView->width()), TreePanel->height());
}

void TMainForm::PageControlChange(int index)
{
    m_pageIndex = index;
}

void TMainForm::BarButtonClick()
{
    ChartBox->repaint();
}

void TMainForm::PieButtonClick()
{
    ChartBox->repaint();
}

void TMainForm::SaveButtonClick()
{
    SaveReportAs(this, *SaveDialog, reportRows(), m_report->unit(), m_format);
}

void TMainForm::PrintButtonClick()
{
    // The title is the selected node's path; with no node selected the dialog
    // is still shown, and nothing is printed.
    const QTreeWidgetItem* node = selectedNode();
    const std::optional<QString> nodePath =
        node ? std::optional<QString>(QFile::decodeName(NodePath(node))) : std::nullopt;
    PrintReportAs(this, printer(), reportRows(), m_report->unit(), nodePath, m_format);
}

QPrinter& TMainForm::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TMainForm::refreshButtonClick()
{
    m_walkAfresh = true;
    AnalyzeNode(TreeView->currentItem());
    m_walkAfresh = false;
}

void TMainForm::TimerTimer()
{
    ShowMemorySummary();
}

void TMainForm::MegabyteCheckBoxClick()
{
    m_unit = MegabyteCheckBox->isChecked() ? DisplayUnit::megabytes() : DisplayUnit::kilobytes();
}

void TMainForm::ListViewColumnClick(int column)
{
    BusyCursor busy;
    m_sort = SortStateAfterColumnClick(m_sort, column);
    const int selected = m_report->sortRows(m_sort, m_format, ListView->selectedRow());
    if (selected >= 0)
        ListView->selectRow(selected);
    ListStatus->setText(SortStatusText(m_sort));
    ChartBox->repaint();
}

void TMainForm::OpenLink(const QString& address)
{
    QDesktopServices::openUrl(QUrl(address)); // a failure is of no consequence
}

const ReportRows& TMainForm::reportRows() const
{
    return m_report->rows();
}

QTreeWidgetItem* TMainForm::selectedNode() const
{
    return TreeView->currentItem();
}

QString TMainForm::selectedNodeText() const
{
    const QTreeWidgetItem* node = selectedNode();
    return node ? node->text(0) : QString();
}

QByteArray TMainForm::selectedNodePath() const
{
    return NodePath(selectedNode());
}

int TMainForm::selectedNodeLevel() const
{
    return NodeLevel(selectedNode());
}

void TMainForm::selectReportRow(int row)
{
    ListView->selectRow(row);
}

bool TMainForm::isBusy() const
{
    return m_busy || m_job->isRunning();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        // Closing waits until the sub-folders being loaded are in.
        m_closeWhileBusy = true;
        event->ignore();
        return;
    }
    // A scan in progress is told to stop and left behind: the window closes at
    // once, and the program does not wait for the job's threads (main).
    m_job->cancel();
    scanEnded();
    FormClose();
    QMainWindow::closeEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}
