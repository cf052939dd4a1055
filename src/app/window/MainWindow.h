#pragma once

#include "scan/DriveGeometry.h"
#include "format/LocaleFormat.h"
#include "format/NumberFormat.h"
#include "report/ReportRow.h"
#include "charts/ChartSource.h"
#include "navigation/DriveList.h"
#include "navigation/MemoryStatus.h"
#include "navigation/SelectionState.h"
#include "navigation/SystemInfo.h"
#include "widgets/ImageList.h"
#include "report/SortState.h"
#include "jobs/BackgroundJob.h"

#include <QCollator>
#include <QMainWindow>
#include <QPoint>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AboutSheet;
class KeptTree;
class KeptTreeShelf;
class TreemapPage;
class ImportedScan;
class ChartScrollArea;
class ClickableLabel;
class OptionsSheet;
class QPainter;
class QPrinter;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportListView;
struct TrashCandidate;
struct TrashPlan;
struct TrashRequest;
class ReportModel;
class ScanHistory;
class ScanIndex;
struct DriveFound;
class SelectionController;
struct ScanJobStep;
struct ScanJobProgress;
struct ScanResult;
struct UnreadFolders;
class SaveReportDialog;
struct BarChart;
class StatusLine;
class SummarySheet;
class PaintBox;
class SplitBar;
class TreePane;
struct WindowSettings;

// Where the window reads the machine from. Each source left empty reads the real
// one; tests give their own drives (a fixture folder as a drive) and figures.
struct MainWindowSources {
    std::function<QVector<DriveEntry>()> drives;
    std::function<MemoryFigures()> memory;
    std::function<SystemFigures()> system;
};

// The one window of the program. It owns every control and the program-wide
// state (display unit, sort state, drive geometry, page index); its handlers
// are short and call into the scan, the sort, the drive list and the summaries.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Builds the controls and runs startUp: the window shows itself.
    explicit MainWindow(MainWindowSources sources = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // What other parts of the program read.
    const ReportRows& reportRows() const;   // the last scan's rows, in display order
    SortState sortState() const { return m_sort; }
    DisplayUnit displayUnit() const { return m_unit; }
    DriveGeometry driveGeometry() const { return m_geometry; }
    const LocaleFormat& localeFormat() const { return m_format; }
    int pageIndex() const { return m_pageIndex; }
    QTreeWidgetItem* selectedNode() const;
    QString selectedNodeText() const;       // empty when no node is selected
    QByteArray selectedNodePath() const;    // NodePath of the selected node
    int selectedNodeLevel() const;          // -1 when no node is selected
    // A scan, a load of sub-folders, the reading of an export or the report
    // of one of its folders is in progress.
    bool isBusy() const;
    // Makes `row` (display order) the selected report row; -1 clears the selection.
    void selectReportRow(int row);
    // Selects (and so scans) the folder at `path` (absolute, resolved, ending in
    // "/"): its drive is the one mounted deepest above it, and the folders
    // down to it open, once a job has listed them. When the tree has no node
    // for the whole path, the deepest node it has is selected.
    void selectFolderPath(const QByteArray& path);
    // Selects the parent of the selected node (Backspace, Alt+Up).
    void selectParentNode();
    // The path of the entry of report row `row` (display order); empty for the
    // summary rows and for no row.
    QByteArray reportRowPath(int row) const;
    // The row actions of a report row or a bar: a menu, not yet shown (the
    // caller owns it, it deletes itself once closed); null when the row stands
    // for no entry.
    QMenu* rowMenu(int row);
    // The smallest window in which every page can be read; no larger than the
    // window's first size.
    QSize legibleSize() const;

    // Opened scan exports (MainWindowImports.cpp): each is a node under "My
    // Computer" whose folders browse, report and chart like live ones.
    // Reads `file` in a job, then adds its node (selected); a bad file gives a
    // message box.
    void importScan(const QByteArray& file);
    // The opened export `node` belongs to; null for real drives and the root.
    const ImportedScan* importOf(const QTreeWidgetItem* node) const;
    // Whether `node` is the top node of an opened export, the one Close removes.
    bool isImportNode(const QTreeWidgetItem* node) const;
    // Removes the export's node and lets go of the export; any other node is
    // left alone.
    void closeImport(QTreeWidgetItem* node);
    // Writes the export of the folder `path` to `file` in a job: from the
    // folder's kept tree when one holds it whole, else by walking the folder;
    // the status line says where it went, a failure shows a message box.
    void saveScanTo(const QByteArray& path, const QByteArray& file);

    // The scans kept to compare with (MainWindowHistory.cpp): with the Options
    // page's "Keep the last 10 scans" on, a job keeps each finished scan of a
    // folder from its kept tree, once its report shows.
    const ScanHistory& scanHistory() const { return *m_history; }
    // A finished scan is being kept.
    bool isKeepingScan() const { return m_keepingScans > 0; }
    // The kept scan that "Compare with the last scan" compares the selected
    // folder with: the newest kept before the scan on show. Empty when there
    // is none, or the selection is no folder on the disk.
    QByteArray lastScanOfSelection() const;
    // "Compare with the last scan": compares the report with lastScanOfSelection().
    void compareWithLastScan();
    // Comparing with a scan export (MainWindowCompare.cpp). "Compare With..."
    // (Ctrl+Shift+O) asks for an export of the selected folder; the report
    // then lists what changed, and selecting a folder below the compared one
    // compares that folder in turn. Selecting one elsewhere ends it.
    void compareWith();
    // Reads `exportFile` in a job and compares the selected folder with it:
    // with the export's top when that is the folder's path, else with the
    // export's folder that a dialog asks for. A bad file shows a message box
    // and changes nothing.
    void compareWithFile(const QByteArray& exportFile);
    void endComparison();
    bool isComparing() const;

    // The Treemap page (MainWindowTreeViews.cpp): each scan keeps its whole
    // tree, an opened export becomes one, and the page shows the selected
    // folder's. Its tiles and the report's rows select each other.
    const KeptTreeShelf& keptTrees() const { return *m_trees; }
    // Sets the kept trees' budget: the oldest go beyond it, and a scan's tree
    // larger than all of it keeps its folders only.
    void setKeptTreeBudget(size_t bytes);
    // Bytes the kept trees may hold at most, from the settings' megabytes
    // (KeptTreeMegabytes); missing or damaged: a quarter of `physicalBytes`.
    static size_t keptTreeBudget(std::optional<int> megabytes, double physicalBytes);
    // The report row (display order) that stands for `entry` of the folder
    // the Treemap page shows; -1 for none.
    int rowOfEntry(uint32_t entry) const;
    // The entry that report row `row` stands for in the tree the Treemap page
    // shows (the selected folder's, or one holding it); none when none.
    uint32_t entryOfRow(int row) const;
    // The tab of a page as the settings and Ctrl+1... number pages (0 Report,
    // 1 Chart, 2 Summary, 3 Options, 4 About, 5 Treemap), and back.
    static int tabOfPage(int page);
    static int pageOfTab(int tab);
    static constexpr int treemapPageNumber = 5;

    // Move to Trash, its undo and deletion for good (MainWindowTrash.cpp), on
    // the report's selected rows: each asks first, and refuses with a message
    // what must not go (the trash library's plan).
    void moveSelectedToTrash();   // Delete, "Move to Trash"
    void deleteSelectedForever(); // Shift+Delete, asked twice
    void undoMoveToTrash();       // Ctrl+Z: the last batch back where it was
    bool canUndoMoveToTrash() const;
    // What moving the selected rows asks for; no entries when none stands for one.
    TrashRequest trashRequest() const;
    // The report's row menu gets "Move to Trash" and, with a batch to put back,
    // "Undo Move to Trash".
    void addTrashActions(QMenu* menu);

    // The printer of this run, made when first asked for; the print dialog's
    // choices stay with it until the program ends.
    QPrinter& printer();

    // Reads the version text of a file for the scan's Version column, called on
    // the scanning thread (by two scans at once when one is being cancelled).
    // Empty: each scan reads product versions with a reader of its own
    // (ProductVersionCallback).
    std::function<QString(int folderFd, const QByteArray& name)> fileVersion;

    // What runs for the tree's selection and what of it is shown; tests hold
    // walks with its walkStarting.
    SelectionController& selectionController() { return *m_selector; }
    // The folder sums of this session's scans (MainWindowIndex.cpp): selecting a
    // folder they know shows its report at once, then walks it to refresh it.
    ScanIndex& scanIndex() { return *m_index; }
    // The report on show came from the index and its walk has not ended yet.
    bool isRefreshing() const { return selection().refreshing(); }
    // What is selected and what of it is shown.
    const SelectionState& selection() const;
    // Bytes the index may hold at most, from the settings' megabytes.
    static size_t indexBudget(int megabytes);
    static constexpr int defaultIndexMegabytes = 64;

    static constexpr int timerInterval = 5000; // ms between memory refreshes

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Controls, named by role and kind (non-owning: the window owns them).
    // Each has its member's name as object name, by which tests find it.
    QWidget* toolPanel;
    QToolButton* saveButton;
    QToolButton* printButton;
    QToolButton* barButton;
    QToolButton* pieButton;
    QToolButton* refreshButton;
    QToolButton* openScanButton;
    QToolButton* compareButton;
    TreePane* treePane;
    QTreeWidget* folderTree;
    SplitBar* splitBar;
    QTabWidget* pages;
    ReportListView* reportList;
    ReportListView* comparisonList; // in place of reportList while comparing
    QLabel* comparisonSummary;
    ChartScrollArea* chartScrollArea;
    PaintBox* chartBox;
    SummarySheet* summaryPage;
    OptionsSheet* optionsPage;
    AboutSheet* aboutPage;
    TreemapPage* treemapPage;
    QCheckBox* freeSpaceCheckBox;
    QCheckBox* filesRowCheckBox;
    QCheckBox* versionCheckBox;
    QCheckBox* megabyteCheckBox;
    QLabel* sortStatus;
    StatusLine* statusLine;
    QTimer* memoryTimer;
    SaveReportDialog* saveDialog;
    QAction* compareLastAction;

    // The window's operations and event handlers, run by its controls, keys
    // and timer (the tree, the selection pipeline and the summaries in
    // MainWindowNavigation.cpp).
    void startUp();
    void saveSettings();
    void placeControls();
    void placePages();
    void rememberPage(int index);
    void showBarChart();
    void showPieChart();
    void saveReport();
    void printReport();
    void refreshSelection();
    void refreshMemoryFigures();
    void applyUnitChoice();
    void sortByColumn(int column);
    void openSelectedRow();
    // Adds the sub-folders of the node's children that have none yet: from an
    // opened export at once, from the disk when a job has listed them.
    void loadLevelBelow(QTreeWidgetItem* node);
    void buildDriveTree();
    // Tells the selection controller what `node` asks for (a scan of a drive
    // or folder, the report of an export's folder, or no report) and returns;
    // the controller's signals say what to show. `refresh`: F5, walked afresh.
    void analyzeNode(QTreeWidgetItem* node, bool refresh = false);
    // Esc: stops the export being read and the selection's work in progress.
    // A report being refreshed stays ("Refresh cancelled"); a first scan
    // leaves none ("Scan cancelled").
    void cancelScan();
    // The disk summary of the drive that holds the folder being scanned, as
    // the scan's drive query found it.
    void showDriveSummary(const QByteArray& root, DriveType type, bool available);
    // The Summary's disk group tells what an opened export says of itself.
    void showImportSummary(const ImportedScan& scan);
    void showMemorySummary();
    void showSystemSummary();
    void openLink(const QString& address);
    // The sorted column's heading shows the arrow of its direction.
    void showSortArrow();

    // Open Scan... (Ctrl+O): asks for an export and opens it (importScan).
    void openScanFile();

    // Save Scan... (Ctrl+Shift+S, MainWindowSaveScan.cpp): asks for a file and
    // writes the selected folder's whole tree there as a scan export.
    void saveScan();

    // The charts (MainWindowCharts.cpp): the Chart page's bar or pie chart, the
    // Summary page's disk chart, the About page's ramp, and a bar's drill-down.
    void paintChart(QPainter& painter);
    void drawBarChart(QPainter& painter);
    void drawPieChart(QPainter& painter);
    void rememberChartPress(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint position);
    void openChartRow();
    void paintDiskChart(QPainter& painter);
    void drawDiskSummary(QPainter& painter);
    void paintAboutPage(QPainter& painter);

    void buildToolPanel();
    void buildPages();
    void connectHandlers();
    // Shortcuts, tab order, accessible names and the row menus (MainWindowKeys.cpp).
    void buildKeyboard();
    // Gives each control its object name (the member's name).
    void nameParts();
    void popUpRowMenu(int row, const QPoint& globalPosition);
    // Drills into the selected node's sub-folder `name` (raw bytes): opens the
    // node and selects the child, if the tree has one of that name.
    void selectChildNode(const QByteArray& name);
    // The row actions of the entry at `path` in `folder`.
    QMenu* entryMenu(const QByteArray& path, const QByteArray& folder);
    // The Treemap page and what feeds it (MainWindowTreeViews.cpp).
    void buildTreeViews();
    void showTreeOfNode(QTreeWidgetItem* node);
    // Entries of the folder `folder` (on the disk) moved away or came back:
    // the kept trees around it are out of date and go, and the Treemap page
    // asks for a refresh if it showed one of them.
    void forgetTreesAround(const QByteArray& folder);
    void keepScannedTree(const ScanJobStep& step);
    void showScannedTree(const ScanJobStep& step);
    void readTreeOfImport(QTreeWidgetItem* node);
    // A tile clicked: its folder's node, report and row selected, the map kept.
    void chooseTile(const QByteArray& path, bool folder);
    void selectChosenTileRow();
    // The report row of the entry `name` (a folder's or a file's); -1 for none.
    int rowNamed(const QByteArray& name, bool folder) const;
    // The entry of the folder at `path` in the tree the page shows, when the
    // page shows that folder or one holding it; none otherwise.
    uint32_t shownFolderEntry(const QByteArray& path) const;
    void keepImportedTree(const std::shared_ptr<KeptTree>& tree, const std::shared_ptr<const ImportedScan>& scan,
                          int source);
    struct CompareState;
    void buildComparison();
    // Lines the export's folder `oldBase` (below its top) up with the folder
    // `newBase` and shows their comparison.
    void startComparison(std::shared_ptr<const ImportedScan> old, const QByteArray& oldBase, const QByteArray& newBase);
    // Compares the folder `path` (at or below the lined-up one) in a job.
    void compareFolder(const QByteArray& path);
    void followSelectionInComparison(QTreeWidgetItem* node);
    void openComparedRow(int row);
    void sortComparison(int column);
    void showComparisonSortStatus();
    void saveComparison();
    void cancelComparison();
    bool comparisonBusy() const;
    // The bar chart of the comparison's changes.
    BarChart changeChart() const;
    struct TrashState;
    void buildTrash();
    void confirmTrash(bool forever);
    void runTrashWork(const TrashPlan& plan, bool forever);
    // Takes the rows of `entries` out of the report of `node`'s `folder`, if it
    // is still shown, and hides their folder nodes; returns the rows taken.
    ReportRows takeReportEntries(const QByteArray& folder, const QTreeWidgetItem* node,
                                 const std::vector<TrashCandidate>& entries);
    // Puts the rows of entries brought back from the trash into the report, if
    // their folder is shown.
    void putBackReportEntries(const std::vector<TrashCandidate>& entries);
    // Shows `rows` as the report, counted again: totals, slices, order, summary line, chart.
    void showRecountedReport(ReportRows rows);
    // The scan history's action and the keeping of finished scans.
    void buildHistory();
    void keepScanInHistory(const ScanJobStep& step);
    void showKeepFailure(const QString& text);
    // Adds "Compare with the last scan" to a menu of the report.
    void addHistoryActions(QMenu* menu);
    // Reads the settings and shows the window: what is applied before it
    // shows, then the column widths.
    void readSettingsAndShow();
    // What the settings remember, as the window has it now.
    WindowSettings currentSettings() const;
    // Renderers of what the selection controller says.
    void connectSelection();
    void showBusy(bool busy);
    void showReportGone();
    void showListedSubfolders(SelectionState::Node node, const QVector<QByteArray>& names);
    void showScanCancelled(bool keepsReport, const QString& text);
    void showScanFailed(const QString& text);
    // The status line while a scan runs: the entry reached and what the walk
    // has counted, the figures kept whole when the line is narrow.
    void showScanProgress(const ScanJobProgress& progress);
    void showIndexedReport(const ScanResult& result);
    // `shownEarly`: a report of the same folder is on show (the index's, or
    // the one refreshed); the selected row and the scroll position stay.
    void showScannedReport(const ScanResult& result, bool shownEarly);
    // The folder vanished or may not be read: no report, the status line says so.
    void showUnreadableFolder(const QString& text, const UnreadFolders& unread);
    // Runs `work` in a job of its own and `done` here once it has ended; the
    // window goes on meanwhile, with the wait cursor. With `passing`, the
    // work's status texts show in place of the status line's own until then.
    void runInBackground(BackgroundJob::Work work, std::function<void(const JobOutcome&)> done, bool passing);
    // Says that folders could not be loaded, when the outcome is a failure.
    bool loadFailed(const JobOutcome& outcome);
    void showFailure(const QString& text);
    // The sub-folders of an opened export's folder, at once.
    void loadImportedSubfolders(QTreeWidgetItem* node, const QByteArray& path);
    // Adds the folders of a node that has none yet (a drive opened before it
    // was scanned), and theirs one level ahead, from the disk by a job.
    void loadOwnLevel(QTreeWidgetItem* node);
    // Adds each node's sub-folders, where it has none yet.
    void addFolderLevel(const QVector<QTreeWidgetItem*>& nodes, const QVector<QVector<QByteArray>>& found);
    // Opens the folders named in `names` from `node` down, adding the
    // sub-folders of each from `found` (level by level) where it has none
    // yet, and selects the deepest one found.
    void openPathBelow(QTreeWidgetItem* node, const QList<QByteArray>& names, const QVector<QVector<QByteArray>>& found);
    // The rows, sort column and node text that the Chart page charts.
    ChartSource chartSource() const;
    // An export that was read: its node under "My Computer", selected, unless
    // the tree was built afresh since the reading began (`tree`).
    void addImportNode(std::shared_ptr<const ImportedScan> kept, const QString& canonical, quint64 tree);
    void showImportFailure(const QByteArray& file, const QString& error);
    // Stops the export being read, if any; true when one was.
    bool cancelImport();
    void importEnded();
    void restoreShownStatus();
    // The opened export `node` belongs to, shared; null for real drives and the root.
    std::shared_ptr<const ImportedScan> sharedImportOf(const QTreeWidgetItem* node) const;
    // The chart box takes the height a chart asks for once the paint is over.
    void setChartBoxHeight(int height);

    MainWindowSources m_sources;
    std::vector<std::shared_ptr<const ImportedScan>> m_imports; // by the nodes' importId; null once closed
    std::vector<QString> m_importFiles; // the canonical path each was read from, by importId
    std::unique_ptr<QPrinter> m_printer;
    ImageList m_images;
    LocaleFormat m_format;
    QCollator m_folderOrder; // case-insensitive: the order of subfolders in the tree (this thread's)
    ReportModel* m_report;
    // What is selected, the work that makes its report (the scan job, the
    // report of a folder of an opened export), whether it is shown, stopped
    // or failed, and which job's results belong to it.
    SelectionController* m_selector;
    BackgroundJob* m_importRead;   // the export being read (Open Scan)
    bool m_importBusyCursor = false;
    // The status line while an export is read, and what it showed before.
    struct ImportShown {
        QString reading;
        QString summary;
        UnreadFolders unread;
    } m_importShown;
    bool m_busyCursor = false;
    std::shared_ptr<ScanIndex> m_index;
    std::unique_ptr<KeptTreeShelf> m_trees;
    BackgroundJob* m_importTree = nullptr; // makes the kept tree of an opened export
    // A tile clicked in a folder other than the selected one: that folder's
    // node is being selected, and the row `name` goes with its report.
    struct TileChoice {
        QByteArray folder; // absolute, ending in "/"
        QByteArray name;   // empty: the folder's rest of small items, no row
        bool isFolder = false;
    };
    std::optional<TileChoice> m_tileChoice;

    DisplayUnit m_unit;
    SortState m_sort;
    DriveGeometry m_geometry; // of the drive that holds the folder scanned last
    QVector<DriveEntry> m_drives; // the drives under "My Computer"
    int m_pageIndex = 4;
    int m_chartHitRow = -1; // the report row (display order) under the last press on the bar chart

    int m_loads = 0;             // runInBackground work not yet ended
    quint64 m_treeGeneration = 0; // one more each time the tree is built afresh
    quint64 m_nodesDeleted = 0;   // one more each time folder nodes of vanished folders are deleted
    bool m_closeWhileBusy = false;
    std::shared_ptr<TrashState> m_trash; // shared: its type is known only in MainWindowTrash.cpp

    std::unique_ptr<ScanHistory> m_history;
    // The file each folder's scan on show was kept as: the last scan is the
    // one before it. `keep` numbers the keep, so that an older one ending
    // late does not claim a newer scan's place.
    struct KeptScan {
        quint64 keep = 0;
        QByteArray file; // empty until that keep has ended well
    };
    std::map<QByteArray, KeptScan> m_keptScanOf;
    quint64 m_keeps = 0;
    int m_keepingScans = 0;
    bool m_keepFailing = false; // a failure was said; said again only after a keep went well
    std::shared_ptr<CompareState> m_compare; // so, in MainWindowCompare.cpp
};
