#pragma once

#include "navigation/SummaryLayout.h"

#include <QVector>
#include <QWidget>

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class PaintBox;
struct DriveSummaryTexts;
struct ImportSummaryTexts;
struct SystemFigures;

// The Summary page: the disk, system and memory groups stacked from the top.
// Each value label sits right of its caption at the fixed places of the page,
// moved right only as far as a wider font's texts need (PlaceSummaryColumns).
class SummarySheet : public QWidget {
    Q_OBJECT
public:
    explicit SummarySheet(QWidget* parent = nullptr);

    void showDrive(const DriveSummaryTexts& texts);
    // The disk group as the summary of an opened scan export: the file, the
    // program that wrote it, its date, the folder it holds and the cluster
    // size used, without the disk chart. showDrive gives the group back to the drive.
    void showImport(const ImportSummaryTexts& texts);
    void showSystem(const SystemFigures& figures);
    // The six memory texts in the order of the labels.
    void showMemory(const std::array<QString, 6>& texts);

    // Groups and value labels, named by role (non-owning; the page owns them).
    QGroupBox* diskGroup;
    QGroupBox* systemGroup;
    QGroupBox* memoryGroup;
    QLabel* drivePathValue;
    QLabel* driveTypeValue;
    QLabel* clusterSizeValue;
    QLabel* totalBytesValue;
    QLabel* usedBytesValue;
    QLabel* freeBytesValue;
    QLabel* osPlatformValue;
    QLabel* osVersionValue;
    QLabel* processorTypeValue;
    QLabel* processorLevelValue;
    QLabel* totalPhysicalValue;
    QLabel* availablePhysicalValue;
    QLabel* totalPagingValue;
    QLabel* availablePagingValue;
    QLabel* totalVirtualValue;
    QLabel* availableVirtualValue;
    QFrame* chartPanel;
    // The disk chart's box (150 by 150, button-face colour) inside chartPanel.
    PaintBox* diskChart;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Pair {
        QLabel* caption;
        QLabel* value;
        int valueLeft; // where the value stands when nothing pushes it
    };
    struct Group {
        QWidget* box;
        SummaryColumns wanted;
        int rightLimit; // where the first column's values end when there is no second column
        QVector<Pair> first;
        QVector<Pair> second;
    };
    Pair pair(QWidget* box, const QString& caption, int captionLeft, int valueLeft, int top);
    void place(const Group& group);
    void placeAll();

    // The disk group's captions and title as a drive or as an opened export has them.
    void captionDisk(bool import);

    QVector<Group> m_groups;
    QVector<QFrame*> m_swatches; // of the used and free space
};
