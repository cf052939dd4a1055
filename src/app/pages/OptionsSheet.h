#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// The Options page: four check boxes, all unchecked at first, and the note
// that a change shows at the next refresh.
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
};
