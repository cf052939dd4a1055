/*
 * Builds the dialog that asks which folder of a scan export is lined up with the selected folder.
 * It holds a wrapped prompt, an editable combo box of the given folders and OK/Cancel buttons tied
 * to accept and reject. Each item shows the decoded path and keeps the raw bytes as item data, so
 * folder() returns the exact bytes of a listed entry and encodes only text typed by the user.
 */
#include "app/window/CompareDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

CompareDialog::CompareDialog(const QString& exportName, const QByteArray& selectedFolder,
                             const QVector<QByteArray>& folders, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Compare With"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(tr("The scan %1 holds another folder than %2.\nWhich of its folders is to be compared "
                               "with %2?")
                                .arg(exportName, QFile::decodeName(selectedFolder)));
    // Plain text, so a scan name or path holding markup-like characters is shown exactly as
    // written.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_folders = new QComboBox;
    m_folders->setObjectName(QStringLiteral("folderChoice"));
    m_folders->setEditable(true);
    // Typing never adds an item, so typed text that matches nothing reaches folder() only as
    // current text and is encoded there.
    m_folders->setInsertPolicy(QComboBox::NoInsert);
    m_folders->setMinimumContentsLength(40);
    for (const QByteArray& folder : folders)
        m_folders->addItem(QFile::decodeName(folder), folder);
    m_folders->setCurrentIndex(0);
    text->setBuddy(m_folders);
    layout->addWidget(m_folders);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QByteArray CompareDialog::folder() const
{
    // A folder picked from the list keeps its bytes; a typed one is encoded.
    const int at = m_folders->findText(m_folders->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Typed text that equals an item's text exactly, case included, counts as picked and returns
    // that item's stored bytes.
    return at >= 0 ? m_folders->itemData(at).toByteArray() : QFile::encodeName(m_folders->currentText());
}
