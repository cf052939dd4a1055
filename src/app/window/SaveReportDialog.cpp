#include "app/window/SaveReportDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

SaveReportDialog::SaveReportDialog(QWidget* parent)
    : QFileDialog(parent)
{
    setWindowTitle(tr("Save Report As..."));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters({tr("CSV Files (*.csv)"), tr("All Files (*)")});
    setDefaultSuffix(QStringLiteral("txt"));
    // Replacing an existing file is asked for: QFileDialog does so unless told not to.
    setOption(QFileDialog::DontConfirmOverwrite, false);
}

bool SaveReportDialog::execute()
{
    selectNameFilter(nameFilters().constFirst());
    selectFile(m_fileName);
    if (exec() != QDialog::Accepted)
        return false;
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return false;
    m_fileName = files.constFirst();
    return true;
}

void SaveReportDialog::accept()
{
    // The dialog itself lets a name in a folder that does not exist through.
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
        const QFileInfo chosen(files.constFirst());
        if (!chosen.isDir() && !QFileInfo(chosen.absolutePath()).isDir()) {
            QMessageBox::warning(this, windowTitle(),
                                 tr("The folder %1 does not exist.")
                                     .arg(QDir::toNativeSeparators(chosen.absolutePath())));
            return;
        }
    }
    QFileDialog::accept();
}
