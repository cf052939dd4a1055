#pragma once

#include <QFileDialog>
#include <QString>

// The dialog that names the report file: "trovalix.csv" at first, then the name
// chosen last in this run; a name typed without an extension gets ".txt"; it
// asks before replacing a file and accepts only a folder that exists.
class SaveReportDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit SaveReportDialog(QWidget* parent = nullptr);

    // The name the dialog suggests next, after a choice the full path chosen.
    QString fileName() const { return m_fileName; }

    // Shows the dialog; true when the user chose a name (then fileName()).
    bool execute();

public Q_SLOTS:
    void accept() override;

private:
    QString m_fileName = QStringLiteral("trovalix.csv");
};
