#pragma once

#include <QByteArray>
#include <QDialog>
#include <QVector>

class QComboBox;

// Asks which folder of a scan export to line up with the folder selected in
// the window, when the export holds another folder: a list of the export's
// folders (the top first and chosen), in which a path may also be typed.
class CompareDialog : public QDialog {
    Q_OBJECT
public:
    // `folders`: paths of the export's folders, the top first.
    CompareDialog(const QString& exportName, const QByteArray& selectedFolder, const QVector<QByteArray>& folders,
                  QWidget* parent = nullptr);

    // The folder chosen, as its bytes.
    QByteArray folder() const;

    // At most this many folders are listed (a path may be typed for any other).
    static constexpr int listedFolders = 2000;

private:
    QComboBox* m_folders;
};
