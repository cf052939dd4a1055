/*
 * Builds the warning box shown before entries are trashed or deleted. The common setup comes
 * first: the box deletes itself on close, is window-modal, and offers Yes and Cancel, with Cancel
 * as both the default and the escape button. Then the title, question, details and Yes button's
 * text are chosen per kind. The count comes from the plan's entries and the names from
 * ChosenNamesText, and every text is translated in the TrashDialog context.
 */
#include "app/window/TrashDialog.h"

#include "trash/TrashText.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Exactly one entry takes the singular text and any other count the numbered form, so 0 gives "0
// entries" and 3 gives "3 entries".
QString EntriesText(int count)
{
    return count == 1 ? QCoreApplication::translate("TrashDialog", "1 entry") : QCoreApplication::translate("TrashDialog", "%1 entries").arg(count);
}

} // namespace

QMessageBox* MakeTrashConfirmation(TrashConfirmation kind, const TrashPlan& plan, const QString& sizeText,
                                   QWidget* parent)
{
    // The entry count is narrowed to int for EntriesText's %1 argument.
    const int count = static_cast<int>(plan.entries.size());
    auto* box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    // Yes is given a new label in each case below, while Cancel keeps its standard text.
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    box->setEscapeButton(QMessageBox::Cancel);
    const QString names = ChosenNamesText(plan.entries);
    switch (kind) {
    case TrashConfirmation::moveToTrash:
        box->setWindowTitle(QCoreApplication::translate("TrashDialog", "Move to Trash"));
        box->setText(QCoreApplication::translate("TrashDialog", "Move %1 (%2 allocated) to the trash?").arg(EntriesText(count), sizeText));
        box->setInformativeText(
            names + QStringLiteral("\n\n")
            + QCoreApplication::translate("TrashDialog", "The space is freed only when the trash is emptied. Ctrl+Z puts the entries back."));
        box->button(QMessageBox::Yes)->setText(QCoreApplication::translate("TrashDialog", "Move to Trash"));
        break;
    case TrashConfirmation::deleteForever:
        // Both delete kinds replace the Warning icon set above with Critical.
        box->setIcon(QMessageBox::Critical);
        box->setWindowTitle(QCoreApplication::translate("TrashDialog", "Delete for Good"));
        box->setText(QCoreApplication::translate("TrashDialog", "Delete %1 (%2 allocated) for good, without the trash?")
                         .arg(EntriesText(count), sizeText));
        box->setInformativeText(names + QStringLiteral("\n\n") + QCoreApplication::translate("TrashDialog", "They cannot be brought back."));
        box->button(QMessageBox::Yes)->setText(QCoreApplication::translate("TrashDialog", "Delete"));
        break;
    // The second confirmation leaves the names out and repeats only the count and the size.
    case TrashConfirmation::deleteAgain:
        box->setIcon(QMessageBox::Critical);
        box->setWindowTitle(QCoreApplication::translate("TrashDialog", "Delete for Good"));
        box->setText(QCoreApplication::translate("TrashDialog", "Really delete %1, %2 allocated, for good?").arg(EntriesText(count), sizeText));
        box->setInformativeText(QCoreApplication::translate("TrashDialog", "This cannot be undone."));
        box->button(QMessageBox::Yes)->setText(QCoreApplication::translate("TrashDialog", "Delete for Good"));
        break;
    }
    return box;
}
