#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QRawFont>
#include <QString>

#include <array>

class QPaintDevice;

// The face `font` is drawn in on `device`, as its text engine picks it;
// invalid when none could be found.
QRawFont PrintDeviceFace(const QFont& font, const QPaintDevice& device);

// Letters the text engine does not draw as their glyphs: controls and the
// soft hyphen.
bool PrintSpecialLetter(char16_t c);

// Widths of texts in one face on the device, as its font metrics give them:
// a text of letters the face has glyphs for (below U+0250) is the rounded sum
// of their advances, looked up; any other text is measured.
class PrintTextWidths {
public:
    PrintTextWidths(const QFont& font, const QPaintDevice& device) : m_metrics(font, &device)
    {
        const QRawFont face = PrintDeviceFace(font, device);
        if (!face.isValid())
            return;
        for (char16_t c = 0; c < end; ++c) {
            const QList<quint32> glyphs = face.glyphIndexesForString(QString(QChar{c}));
            if (PrintSpecialLetter(c) || glyphs.size() != 1 || glyphs.front() == 0)
                continue;
            // Advances are whole 64ths of a unit.
            m_advance64[c] = qRound(face.advancesForGlyphIndexes(glyphs).value(0).x() * 64);
        }
    }

    int width(const QString& text) const
    {
        int sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= end || m_advance64[u] <= 0)
                return m_metrics.horizontalAdvance(text);
            sum += m_advance64[u];
        }
        return (sum + 32) >> 6;
    }

private:
    static constexpr char16_t end = 0x250;
    QFontMetrics m_metrics;
    std::array<int, end> m_advance64{};
};
