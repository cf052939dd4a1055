/*
 * Builds a font from the system's general font, hinted sans serif, at a pixel size.
 */
#include "widgets/SansFont.h"

#include <QFontDatabase>

QFont SansFont(int pixelSize, bool bold)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
