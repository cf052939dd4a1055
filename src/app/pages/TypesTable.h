#pragma once

#include "tree/FileTypes.h"

#include <QByteArray>
#include <QTreeWidget>

#include <optional>

struct DisplayUnit;
struct LocaleFormat;

// The "Types" table: one row per file category, largest first, each with its
// suffixes as child rows: files, actual and allocated size, and the share of
// the folder's allocated size.
class TypesTable : public QTreeWidget {
    Q_OBJECT
public:
    explicit TypesTable(QWidget* parent = nullptr);

    enum Column { TypeColumn, FilesColumn, ActualColumn, AllocatedColumn, ShareColumn };
    // Each row's figures as numbers, beside their texts.
    enum Role { FilesRole = Qt::UserRole + 1, ActualRole, AllocatedRole, CategoryRole, SuffixRole, IsSuffixRole };

    void showTotals(const FileTypeTotals& totals, const DisplayUnit& unit, const LocaleFormat& format);

    // What the selected row chooses: a category, and for a suffix row the suffix.
    struct Choice {
        FileCategory category = FileCategory::others;
        std::optional<QByteArray> suffix;
    };
    std::optional<Choice> choice() const;
};
