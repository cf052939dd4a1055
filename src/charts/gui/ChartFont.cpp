/*
 * Builds the charts' 9-pixel sans font and wraps its QFontMetrics into the layouts' measures;
 * every text gets the font's one line height.
 */
#include "charts/gui/ChartFont.h"

#include <QFontMetrics>

QFont ChartFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(9);
    return font;
}

ChartTextMetrics ChartMetrics(const QFont& font)
{
    const QFontMetrics fm(font);
    return ChartTextMetrics{[fm](const QString& text) { return fm.horizontalAdvance(text); },
                            [fm](const QString&) { return fm.height(); }};
}
