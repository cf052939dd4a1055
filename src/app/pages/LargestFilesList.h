#pragma once

#include "tree/LargestFiles.h"

#include <QTreeWidget>

#include <vector>

struct DisplayUnit;
struct LocaleFormat;

// The largest files under a folder, however deep: path relative to the
// folder, actual and allocated size, modified.
class LargestFilesList : public QTreeWidget {
    Q_OBJECT
public:
    explicit LargestFilesList(QWidget* parent = nullptr);

    enum Column { PathColumn, ActualColumn, AllocatedColumn, ModifiedColumn };
    static constexpr int PathRole = Qt::UserRole + 1; // the relative path's bytes

    void showFiles(const std::vector<LargeFile>& files, const KeptTree& tree, const DisplayUnit& unit,
                   const LocaleFormat& format);
    // The relative path of the file a row shows; empty for no row.
    QByteArray pathOf(const QTreeWidgetItem* item) const;
};
