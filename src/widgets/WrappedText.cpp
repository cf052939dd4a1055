/*
 * Fixes a label's size to a given width and the height its wrapped text needs.
 */
#include "widgets/WrappedText.h"

#include <QLabel>

#include <algorithm>

void WrapText(QLabel* label, int width, int minHeight)
{
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFixedSize(width, std::max(minHeight, label->heightForWidth(width)));
}
