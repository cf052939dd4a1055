/*
 * Builds the Summary page's three fixed-height group boxes, each holding caption and value label
 * pairs at fixed pixel places, and places those labels again whenever fonts, size or texts change.
 * The constructor records each group's pairs in m_groups. place measures the widest caption and
 * value of each column, asks PlaceSummaryColumns for the columns' left edges, then moves each
 * caption and sizes each value so that it ends before the next column or at the group's edge. Each
 * show method sets its texts and then places only the group it changed.
 */
#include "navigation/gui/SummarySheet.h"

#include "widgets/SansFont.h"
#include "navigation/DriveSummary.h"
#include "navigation/SystemInfo.h"
#include "widgets/ElidedLabel.h"
#include "widgets/PaintBox.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The height place gives every caption and value label.
constexpr int labelHeight = 13;

// A 12 by 12 sunken square painted in `colour`; without autoFillBackground the palette's Window
// colour would not be drawn.
QFrame* swatch(QWidget* group, int left, int top, const QColor& colour)
{
    auto* box = new QFrame(group);
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setLineWidth(1);
    box->setGeometry(left, top, 12, 12);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
    box->setAutoFillBackground(true);
    return box;
}

// A fixed height keeps the vertical layout from stretching the box; the stretch added under the
// groups takes any spare room.
QGroupBox* group(const QString& title, int height)
{
    auto* box = new QGroupBox(title);
    box->setFixedHeight(height);
    return box;
}

} // namespace

SummarySheet::SummarySheet(QWidget* parent) : QWidget(parent)
{
    // The default heights here are the same ones StackSummaryGroups adds up, so the minimum height
    // matches what the layout below needs.
    const SummaryStack stack;
    diskGroup = group(tr("Disk summary"), stack.disk);
    systemGroup = group(tr("System summary"), stack.system);
    memoryGroup = group(tr("Memory summary"), stack.memory);
    // Below this height the layout would draw the groups over each other.
    setMinimumHeight(StackSummaryGroups(stack).height);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(stack.gap); // the two blank panels between the groups
    column->addWidget(diskGroup);
    column->addWidget(systemGroup);
    column->addWidget(memoryGroup);
    column->addStretch(1);

    QWidget* d = diskGroup;
    // The disk group has one column, so only caption1 and value1 of `wanted` matter; its values
    // end at x 213, just left of the chart panel at 215.
    Group disk{d, {24, 104, 0, 0}, 213, {}, {}};
    // Rows stand 24 pixels apart. Their order is the index that the pointers below and captionDisk
    // rely on.
    disk.first = {pair(d, tr("Drive volume:"), 24, 104, 18), pair(d, tr("Drive type:"), 24, 104, 42),
                  pair(d, tr("Cluster size:"), 24, 104, 66), pair(d, tr("Total space:"), 24, 104, 90),
                  pair(d, tr("Used space:"), 24, 104, 114),  pair(d, tr("Free space:"), 24, 104, 138)};
    drivePathValue = disk.first[0].value;
    driveTypeValue = disk.first[1].value;
    clusterSizeValue = disk.first[2].value;
    totalBytesValue = disk.first[3].value;
    usedBytesValue = disk.first[4].value;
    freeBytesValue = disk.first[5].value;
    // Each swatch sits at the left of its row, one pixel below the row's top (114 and 138).
    m_swatches = {swatch(d, 9, 115, QColor(0, 0, 255)),    // used space
                  swatch(d, 9, 139, QColor(255, 0, 255))}; // free space

    chartPanel = new QFrame(d);
    chartPanel->setGeometry(215, 8, 150, 150);
    diskChart = new PaintBox(chartPanel);
    diskChart->setGeometry(0, 0, 150, 150);
    diskChart->setFont(SansFont(9));
    QPalette face = diskChart->palette();
    // The chart's background takes the button face colour of its own palette.
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    diskChart->setPalette(face);
    diskChart->setAutoFillBackground(true);

    QWidget* s = systemGroup;
    // rightLimit is unused here: with a second column, the first column's values end a gap before
    // the second caption.
    Group system{s, {24, 104, 208, 304}, 0, {}, {}};
    system.first = {pair(s, tr("OS platform:"), 24, 104, 20), pair(s, tr("Processor type:"), 24, 104, 44)};
    system.second = {pair(s, tr("OS version:"), 208, 304, 20), pair(s, tr("Processor level:"), 208, 304, 44)};
    osPlatformValue = system.first[0].value;
    processorTypeValue = system.first[1].value;
    osVersionValue = system.second[0].value;
    processorLevelValue = system.second[1].value;

    QWidget* m = memoryGroup;
    Group memory{m, {24, 104, 208, 304}, 0, {}, {}};
    memory.first = {pair(m, tr("Total physical:"), 24, 104, 20), pair(m, tr("Total paging:"), 24, 104, 44),
                    pair(m, tr("Total virtual:"), 24, 104, 68)};
    memory.second = {pair(m, tr("Available physical:"), 208, 304, 20), pair(m, tr("Available paging:"), 208, 303, 44),
                     pair(m, tr("Available virtual:"), 208, 303, 68)};
    totalPhysicalValue = memory.first[0].value;
    totalPagingValue = memory.first[1].value;
    totalVirtualValue = memory.first[2].value;
    availablePhysicalValue = memory.second[0].value;
    availablePagingValue = memory.second[1].value;
    availableVirtualValue = memory.second[2].value;

    // The indices 0, 1 and 2 (disk, system, memory) are what captionDisk and the show methods use.
    // Group copies hold the same label pointers, so m_groups shares the labels.
    m_groups = {disk, system, memory};
    // The values are still empty, so this first pass sizes the columns by their captions alone.
    placeAll();
}

// valueLeft is kept so that place shifts a value from where it stands unpushed, not from wherever
// an earlier placement left it.
SummarySheet::Pair SummarySheet::pair(QWidget* box, const QString& caption, int captionLeft, int valueLeft, int top)
{
    auto* name = new QLabel(caption, box);
    name->move(captionLeft, top);
    auto* value = new ElidedLabel(box); // a long path or figure is cut with "...", whole in its tooltip
    value->move(valueLeft, top);
    return {name, value, valueLeft};
}

void SummarySheet::place(const Group& group)
{
    std::array<int, 4> widest{};
    // Keeps the largest advance of all captions and of all values; an empty column leaves both
    // widths at 0.
    auto measure = [](const QVector<Pair>& pairs, int& captions, int& values) {
        for (const Pair& p : pairs) {
            captions = std::max(captions, p.caption->fontMetrics().horizontalAdvance(p.caption->text()));
            values = std::max(values, p.value->fontMetrics().horizontalAdvance(p.value->text()));
        }
    };
    measure(group.first, widest[0], widest[1]);
    measure(group.second, widest[2], widest[3]);
    // valueShift below is the pushed edge minus the wanted one: a value column moved from 104 to
    // 118 shifts each of its values by 14.
    const SummaryColumns at = PlaceSummaryColumns(group.wanted, widest);

    auto put = [&](const QVector<Pair>& pairs, int captionLeft, int valueShift, int valueEnd) {
        for (const Pair& p : pairs) {
            // The top set at creation is read back and passed on unchanged, so rows never move up
            // or down.
            const int top = p.caption->y();
            // Every caption in a column gets the widest caption's width plus one; the address test
            // tells whether this is the first column or the second.
            p.caption->setGeometry(captionLeft, top, widest[&pairs == &group.first ? 0 : 2] + 1, labelHeight);
            const int left = p.valueLeft + valueShift;
            // A value pushed past valueEnd gets width 0 rather than a negative width.
            p.value->setGeometry(left, top, std::max(0, valueEnd - left), labelHeight);
        }
    };
    const bool twoColumns = !group.second.isEmpty();
    // First-column values end summaryValueGap pixels before the second caption, or at rightLimit
    // when there is only one column.
    put(group.first, at.caption1, at.value1 - group.wanted.value1,
        twoColumns ? at.caption2 - summaryValueGap : group.rightLimit);
    if (twoColumns)
        put(group.second, at.caption2, at.value2 - group.wanted.value2,
            std::max(group.box->width(), at.value2 + widest[3] + 1));
}

void SummarySheet::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new font changes the text widths the columns are placed by.
    if (event->type() == QEvent::FontChange)
        placeAll();
}

void SummarySheet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Second-column values end at the group's width, which follows the page's width.
    placeAll();
}

void SummarySheet::placeAll()
{
    for (const Group& group : m_groups)
        place(group);
}

void SummarySheet::captionDisk(bool import)
{
    // The six pairs of the disk group's single column, in row order.
    const QVector<Pair>& pairs = m_groups[0].first;
    if (import) {
        diskGroup->setTitle(tr("Scan summary"));
        // Both caption lists have six entries, one per disk row; an export shows five texts, so
        // its last caption is blank.
        const QStringList captions{tr("Scan file:"), tr("Written by:"), tr("Written on:"), tr("Top folder:"),
                                   tr("Cluster size:"), QString()};
        for (qsizetype i = 0; i < pairs.size(); ++i)
            pairs[i].caption->setText(captions[i]);
    } else {
        diskGroup->setTitle(tr("Disk summary"));
        const QStringList captions{tr("Drive volume:"), tr("Drive type:"), tr("Cluster size:"),
                                   tr("Total space:"),  tr("Used space:"), tr("Free space:")};
        for (qsizetype i = 0; i < pairs.size(); ++i)
            pairs[i].caption->setText(captions[i]);
    }
    // An export has no used or free space, so the swatches and the chart are hidden.
    for (QFrame* box : m_swatches)
        box->setVisible(!import);
    chartPanel->setVisible(!import);
}

void SummarySheet::showImport(const ImportSummaryTexts& texts)
{
    // The captions change first because place measures them. The export's texts fill the drive
    // labels in row order: the file goes in the path label, the writer in the type label, and so
    // on.
    captionDisk(true);
    drivePathValue->setText(texts.file);
    driveTypeValue->setText(texts.writer);
    clusterSizeValue->setText(texts.written);
    totalBytesValue->setText(texts.topPath);
    usedBytesValue->setText(texts.clusterSize);
    freeBytesValue->setText(QString());
    // Only the disk group's texts changed, so only that group is placed again.
    place(m_groups[0]);
}

void SummarySheet::showDrive(const DriveSummaryTexts& texts)
{
    captionDisk(false);
    drivePathValue->setText(texts.path);
    driveTypeValue->setText(texts.type);
    clusterSizeValue->setText(texts.clusterSize);
    freeBytesValue->setText(texts.free);
    usedBytesValue->setText(texts.used);
    totalBytesValue->setText(texts.total);
    place(m_groups[0]);
}

void SummarySheet::showSystem(const SystemFigures& figures)
{
    osPlatformValue->setText(figures.osPlatform);
    osVersionValue->setText(figures.osVersion);
    processorTypeValue->setText(figures.processorType);
    processorLevelValue->setText(figures.processorLevel);
    place(m_groups[1]);
}

void SummarySheet::showMemory(const std::array<QString, 6>& texts)
{
    // The order of `texts` alternates between the two columns (total physical, available physical,
    // total paging and so on), unlike the column order the group keeps.
    QLabel* const labels[6] = {totalPhysicalValue, availablePhysicalValue, totalPagingValue,
                               availablePagingValue,   totalVirtualValue,  availableVirtualValue};
    for (size_t i = 0; i < 6; ++i)
        labels[i]->setText(texts[i]);
    place(m_groups[2]);
}
