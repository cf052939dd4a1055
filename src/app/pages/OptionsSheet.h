#pragma once

#include <QWidget>

#include <memory>

class ExcludePatterns;
class QCheckBox;
class QLabel;
class QPlainTextEdit;

// The Options page: four check boxes, all unchecked at first, and the note
// that a change shows at the next refresh; below them what scans leave out:
// patterns in .gitignore syntax, one a line, and the cache folders.
class OptionsSheet : public QWidget {
    Q_OBJECT
public:
    explicit OptionsSheet(QWidget* parent = nullptr);

    // Non-owning; the page owns them.
    QCheckBox* freeSpaceCheckBox;
    QCheckBox* filesRowCheckBox;
    QCheckBox* versionCheckBox;
    QCheckBox* megabyteCheckBox;
    QLabel* noteLabel;
    QLabel* excludeLabel;
    QPlainTextEdit* excludeEdit;       // one pattern a line; blank lines and "#" lines are no patterns
    QCheckBox* excludeCachesCheckBox;
    // Each finished scan is kept to compare with (the last 10 of each folder).
    QCheckBox* keepScansCheckBox;

    // The patterns and the cache choice as the page holds them now; null
    // when they leave nothing out.
    std::shared_ptr<const ExcludePatterns> excludes() const;
    QString excludeText() const;
    void setExcludeText(const QString& text);
};
