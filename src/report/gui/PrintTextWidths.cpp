/*
 * Finds the face the device draws a font in by laying out one letter and taking the face of its
 * first glyph run; C0 and C1 controls and U+00AD count as special.
 */
#include "report/gui/PrintTextWidths.h"

#include <QGlyphRun>
#include <QList>
#include <QTextLayout>

QRawFont PrintDeviceFace(const QFont& font, const QPaintDevice& device)
{
    QTextLayout probe(QStringLiteral("a"), font, &device);
    probe.beginLayout();
    probe.createLine();
    probe.endLayout();
    const QList<QGlyphRun> runs = probe.glyphRuns();
    return runs.isEmpty() ? QRawFont() : runs.front().rawFont();
}

bool PrintSpecialLetter(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0xad;
}
