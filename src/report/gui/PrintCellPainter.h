#pragma once

#include "report/PrintLayout.h"
#include "report/gui/PrintTextWidths.h"
#include "report/gui/ReportPrinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QRawFont>

#include <algorithm>
#include <array>

// Draws the cells of the printed pages. A text is cut at its cell's edges
// only when it may reach past them: the clip is a change of the device's
// graphics state, and most texts fit their cells. The sheet is white, so no
// cell paints its background. The font changes only where the face changes.
class PrintCellPainter {
public:
    PrintCellPainter(QPainter& painter, const QPagedPaintDevice& device)
        : m_painter(painter),
          m_regular(PrintFont(false)),
          m_bold(PrintFont(true)),
          m_metrics(m_regular, &device),
          m_regularAscent(m_metrics.ascent()),
          m_boldAscent(QFontMetrics(m_bold, &device).ascent())
    {
        // The widest letter the regular face draws itself bounds a short
        // text's width without measuring it; its letters' bearings say how far
        // their ink reaches past their advances.
        for (char16_t c = firstLetter; c < ownFaceEnd; ++c) {
            const QChar letter(c);
            Letter& l = m_letters[c - firstLetter];
            l.advance = m_metrics.horizontalAdvance(letter);
            l.leftBearing = m_metrics.leftBearing(letter);
            l.rightBearing = m_metrics.rightBearing(letter);
            m_widestLetter = std::max(m_widestLetter, l.advance);
            m_leftInk = std::min(m_leftInk, l.leftBearing);
            m_rightInk = std::min(m_rightInk, l.rightBearing);
        }
        // The regular face as the device draws it, for the texts drawn as
        // glyphs: a letter it has no glyph for is drawn as text.
        m_rawFont = PrintDeviceFace(m_regular, device);
        if (m_rawFont.isValid()) {
            for (char16_t c = firstLetter; c < ownFaceEnd; ++c) {
                const QString letter(QChar{c});
                const QList<quint32> glyphs = m_rawFont.glyphIndexesForString(letter);
                Letter& l = m_letters[c - firstLetter];
                // Control letters and the soft hyphen are left to the text
                // engine, which does not draw them as their glyphs.
                if (!PrintSpecialLetter(c) && glyphs.size() == 1 && glyphs.front() != 0) {
                    l.glyph = glyphs.front();
                    l.glyphAdvance = m_rawFont.advancesForGlyphIndexes(glyphs).value(0).x();
                }
            }
        }
        m_painter.setPen(Qt::black);
        m_painter.setFont(m_regular);
        m_painter.setClipping(false);
    }

    void draw(const PrintPage& page)
    {
        m_glyphs.clear();
        m_positions.clear();
        for (const PrintCell& cell : page) {
            if (cell.text.isEmpty())
                continue;
            const QRect rect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
            const bool inside = staysInside(cell);
            // The page's texts that need no clip go out as one run of glyphs.
            if (inside && m_rawFont.isValid() && addGlyphs(cell))
                continue;
            if (inside) {
                if (m_clipped) {
                    m_painter.setClipping(false);
                    m_clipped = false;
                }
            } else {
                m_painter.setClipRect(rect);
                m_clipped = true;
            }
            if (cell.bold != m_isBold) {
                m_isBold = cell.bold;
                m_painter.setFont(m_isBold ? m_bold : m_regular);
            }
            // The text's top is the cell's top.
            m_painter.drawText(cell.textX, cell.top + (cell.bold ? m_boldAscent : m_regularAscent), cell.text);
        }
        if (!m_glyphs.isEmpty()) {
            if (m_clipped) {
                m_painter.setClipping(false);
                m_clipped = false;
            }
            QGlyphRun run;
            run.setRawFont(m_rawFont);
            run.setGlyphIndexes(m_glyphs);
            run.setPositions(m_positions);
            m_painter.drawGlyphRun(QPointF(0, 0), run);
        }
    }

private:
    // Letters below this are drawn by the regular face itself, within its
    // ascent and descent; other scripts may come from a fallback face that
    // reaches above or below the line.
    static constexpr char16_t firstLetter = 0x20;
    static constexpr char16_t ownFaceEnd = 0x250;

    struct Letter {
        int advance = 0;
        int leftBearing = 0;  // ink starts this far right of the letter's origin
        int rightBearing = 0; // ink ends this far left of its advance
        quint32 glyph = 0;    // 0: drawn as text
        qreal glyphAdvance = 0;
    };

    // Appends the cell's glyphs to the page's run; false when a letter has
    // none in the regular face.
    bool addGlyphs(const PrintCell& cell)
    {
        const qsizetype start = m_glyphs.size();
        qreal x = cell.textX;
        const qreal y = cell.top + m_regularAscent;
        for (const QChar c : cell.text) {
            const Letter& l = m_letters[c.unicode() - firstLetter];
            if (l.glyph == 0) {
                m_glyphs.resize(start);
                m_positions.resize(start);
                return false;
            }
            m_glyphs.push_back(l.glyph);
            m_positions.push_back(QPointF(x, y));
            x += l.glyphAdvance;
        }
        return true;
    }

    // Whether the ink of the cell's text surely lies inside the cell, so that
    // it needs no clip. Headers (bold, a few cells a page) are always cut.
    bool staysInside(const PrintCell& cell) const
    {
        if (cell.bold || cell.textX < cell.left)
            return false;
        for (const QChar c : cell.text)
            if (c.unicode() >= ownFaceEnd || c.unicode() < firstLetter)
                return false;
        int width = 0;
        switch (cell.alignment) {
        case RightAligned:
            // A Modified text wider than its cell starts at the left edge.
            if (cell.textX == cell.left)
                return false;
            width = cell.right - cell.textX;
            break;
        case Centered:
            width = cell.left + cell.right - 2 * cell.textX + 1; // the centring truncated
            break;
        case LeftAligned:
            width = static_cast<int>(cell.text.size()) * m_widestLetter;
            if (cell.textX + width - m_rightInk > cell.right)
                width = m_metrics.horizontalAdvance(cell.text);
            break;
        }
        // The first and the last letter's ink is known; a letter between
        // them reaches at most its own overhang past its neighbour's origin.
        const Letter& first = m_letters[cell.text.front().unicode() - firstLetter];
        const Letter& last = m_letters[cell.text.back().unicode() - firstLetter];
        const int inkLeft = cell.textX + std::min(first.leftBearing, first.advance + m_leftInk);
        const int inkRight = cell.textX + width - std::min(last.rightBearing, last.advance + m_rightInk);
        return inkLeft >= cell.left && inkRight <= cell.right;
    }

    QPainter& m_painter;
    const QFont m_regular;
    const QFont m_bold;
    const QFontMetrics m_metrics; // of the regular face on the device
    const int m_regularAscent;
    const int m_boldAscent;
    int m_leftInk = 0;  // how far a letter's ink may reach left of its origin (at most 0)
    int m_rightInk = 0; // how far past its advance (at most 0)
    std::array<Letter, ownFaceEnd - firstLetter> m_letters{};
    int m_widestLetter = 0;
    QRawFont m_rawFont;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
    bool m_isBold = false;
    bool m_clipped = false;
};
