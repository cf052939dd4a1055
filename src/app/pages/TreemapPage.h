#pragma once

#include "app/pages/TreemapView.h"
#include "format/NumberFormat.h"

#include <QByteArray>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class BackgroundJob;
class LargestFilesList;
class QLabel;
class QSplitter;
class QTabWidget;
class QTimer;
class TypesTable;
struct JobOutcome;
struct LocaleFormat;

// The Treemap page: the whole subtree of the selected folder as a treemap, a
// "Types" table and the largest files beside it. The layout and its painting,
// the types and the largest files are worked out by jobs, only while the page
// shows; what a job makes replaces what is shown once it is ready.
//
// The page zooms within the folder it was given: the report's rows stand for
// that folder's entries, so a tile is told to the window as the entry of that
// folder holding it.
class TreemapPage : public QWidget {
    Q_OBJECT
public:
    explicit TreemapPage(const LocaleFormat& format, QWidget* parent = nullptr);
    ~TreemapPage() override;

    void setUnit(const DisplayUnit& unit);
    // Shows `folder` of `tree`, the folder at `path` (absolute, ending in "/"),
    // zoomed out. The same tree and folder again keeps the zoom and the picture.
    void showTree(std::shared_ptr<const KeptTree> tree, uint32_t folder, const QByteArray& path);
    // Shows no tree, only `text` saying why.
    void showNote(const QString& text);

    const KeptTree* tree() const { return m_tree.get(); }
    uint32_t folder() const { return m_zoom.empty() ? KeptEntry::none : m_zoom.front(); }
    // The path of the folder given (absolute, ending in "/").
    const QByteArray& path() const { return m_path; }
    // The folder the map shows now, and its path (absolute, ending in "/").
    uint32_t zoomedFolder() const { return m_zoom.empty() ? KeptEntry::none : m_zoom.back(); }
    QByteArray zoomedPath() const;
    // The picture shown is of the tree and zoom asked for last, at the view's size.
    bool isLaidOut() const;
    // A job of the page is running, or is about to start while the page shows.
    bool isWorking() const;

    // Frames the tile of `entry` (a report row's: an entry of the folder given
    // or of a folder inside it); KeptEntry::none clears the frame.
    void selectEntry(uint32_t entry);
    // The entry of the folder given that holds the selected tile; none without one.
    uint32_t selectedEntry() const;
    // Zooms into the folder of `tile` (see FolderTileOf); out one level.
    void zoomInto(int tile);
    void zoomOut();
    // The tooltip of a tile: its path, size and type, or what a merged tile stands for.
    QString tileText(int tile) const;
    // The entry of the folder given holding `tile`; none for the folder's own merged rest.
    uint32_t entryHolding(int tile) const;

    QLabel* caption;
    TreemapView* view;
    QTabWidget* sideTabs;
    TypesTable* typesTable;
    LargestFilesList* largestList;

    static constexpr int largestCount = 100;

Q_SIGNALS:
    // The map zoomed: the entry of the folder given holding the folder zoomed into.
    void entryChosen(uint32_t entry);
    // A tile was clicked: the absolute path of its entry (of a folder without
    // the final "/"), or, for a folder's rest of small items, of that folder
    // (ending in "/").
    void tileChosen(const QByteArray& path, bool folder);
    // The row menu of a largest file was asked for: its absolute path.
    void fileMenuAsked(const QByteArray& path, const QPoint& globalPosition);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startWork();
    void layOut();
    void takePicture(std::shared_ptr<TreemapPicture> picture, const JobOutcome& outcome);
    void markChosenType();
    void showCaption();
    void clickTile(int tile);

    const LocaleFormat& m_format;
    DisplayUnit m_unit;
    std::shared_ptr<const KeptTree> m_tree;
    QByteArray m_path;             // of the folder given
    std::vector<uint32_t> m_zoom;  // the folder given, then each folder zoomed into
    uint32_t m_selectedEntry = KeptEntry::none; // the entry whose tile is framed
    bool m_tablesDue = false;
    bool m_layoutDue = false;
    BackgroundJob* m_layoutJob;
    BackgroundJob* m_tablesJob;
    QTimer* m_resizeTimer;
};
