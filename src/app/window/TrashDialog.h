#pragma once

#include "trash/TrashPlan.h"

#include <QString>

class QMessageBox;
class QWidget;

// The confirmations of Move to Trash and of Delete for good: window-modal
// message boxes, not yet shown (open() them; they delete themselves once
// closed). The default button is Cancel, and Esc cancels.
enum class TrashConfirmation {
    moveToTrash,   // lists the entries, their allocated size, and that the space comes back only when the trash is emptied
    deleteForever, // lists the entries and their size, and that they cannot be brought back
    deleteAgain,   // the second question before deleting: the count and the size once more
};

// `sizeText` is the plan's allocated size as the report writes sizes.
QMessageBox* MakeTrashConfirmation(TrashConfirmation kind, const TrashPlan& plan, const QString& sizeText,
                                   QWidget* parent);
