#include "report/gui/ReportPrinter.h"

#include "report/DescriptorDevice.h"
#include "report/PrintPager.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>

QFont PrintFont(bool bold)
{
    // The layout's column widths were made for the widths of Arial; Liberation
    // Sans has the same widths (and fontconfig gives it for "Arial" too).
    QFont font(QStringLiteral("Liberation Sans"), 8);
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    // No ligatures or other substitutions where the script does not need them:
    // "ff" in a name stays two letters, so the PDF's text can be searched and
    // copied as the name is spelt. Scripts that cannot be drawn without
    // shaping are still shaped.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setBold(bold);
    return font;
}

namespace {

// The face `font` is drawn in on `device`, as its text engine picks it.
QRawFont DeviceFace(const QFont& font, const QPaintDevice& device)
{
    QTextLayout probe(QStringLiteral("a"), font, &device);
    probe.beginLayout();
    probe.createLine();
    probe.endLayout();
    const QList<QGlyphRun> runs = probe.glyphRuns();
    return runs.isEmpty() ? QRawFont() : runs.front().rawFont();
}

// Letters the text engine does not draw as their glyphs: controls and the
// soft hyphen.
bool SpecialLetter(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0xad;
}

// Widths of texts in one face on the device, as its font metrics give them:
// a text of letters the face has glyphs for (below U+0250) is the rounded sum
// of their advances, looked up; any other text is measured.
class TextWidths {
public:
    TextWidths(const QFont& font, const QPaintDevice& device) : m_metrics(font, &device)
    {
        const QRawFont face = DeviceFace(font, device);
        if (!face.isValid())
            return;
        for (char16_t c = 0; c < end; ++c) {
            const QList<quint32> glyphs = face.glyphIndexesForString(QString(QChar{c}));
            if (SpecialLetter(c) || glyphs.size() != 1 || glyphs.front() == 0)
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

// Draws the cells of the printed pages. A text is cut at its cell's edges
// only when it may reach past them: the clip is a change of the device's
// graphics state, and most texts fit their cells. The sheet is white, so no
// cell paints its background. The font changes only where the face changes.
class CellPainter {
public:
    CellPainter(QPainter& painter, const QPagedPaintDevice& device)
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
        m_rawFont = DeviceFace(m_regular, device);
        if (m_rawFont.isValid()) {
            for (char16_t c = firstLetter; c < ownFaceEnd; ++c) {
                const QString letter(QChar{c});
                const QList<quint32> glyphs = m_rawFont.glyphIndexesForString(letter);
                Letter& l = m_letters[c - firstLetter];
                // Control letters and the soft hyphen are left to the text
                // engine, which does not draw them as their glyphs.
                if (!SpecialLetter(c) && glyphs.size() == 1 && glyphs.front() != 0) {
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
        case paRight:
            // A Modified text wider than its cell starts at the left edge.
            if (cell.textX == cell.left)
                return false;
            width = cell.right - cell.textX;
            break;
        case paCenter:
            width = cell.left + cell.right - 2 * cell.textX + 1; // the centring truncated
            break;
        case paLeft:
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

// The printed report as PDF on sheets of `pageSize`, written to `device`.
bool printPdf(QIODevice& device, const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath, const QPageSize& pageSize,
              const LocaleFormat& format)
{
    QPdfWriter writer(&device);
    writer.setTitle(QStringLiteral("Trovalix Report"));
    writer.setCreator(QStringLiteral("Trovalix"));
    // The whole sheet is the printable area; the report keeps its own margins.
    writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    return PrintReport(writer, rows, unit, nodePath, format);
}

} // namespace

PrintTextMeasure PrintMeasureFor(const QPagedPaintDevice& device)
{
    // Shared so that the measure stays valid wherever the layout keeps it.
    auto regular = std::make_shared<QFontMetrics>(PrintFont(false), &device);
    auto regularWidths = std::make_shared<TextWidths>(PrintFont(false), device);
    auto boldWidths = std::make_shared<TextWidths>(PrintFont(true), device);
    PrintTextMeasure measure;
    measure.width = [regularWidths, boldWidths](const QString& text, bool isBold) {
        return (isBold ? *boldWidths : *regularWidths).width(text);
    };
    measure.height = [regular](const QString& text) { return regular->size(Qt::TextSingleLine, text).height(); };
    return measure;
}

bool PrintReport(QPagedPaintDevice& device, const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath,
                 const LocaleFormat& format)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const PrintTextMeasure measure = PrintMeasureFor(device);
    PrintPager pager(rows, unit, nodePath, device.width(), device.height(), measure, format);
    CellPainter cells(painter, device);
    PrintPage page;
    for (bool first = true; pager.nextPage(page); first = false) {
        if (!first)
            device.newPage();
        cells.draw(page);
    }
    painter.setClipping(false);
    return painter.end();
}

int WriteReportPdf(int fd, const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath, const QPageSize& pageSize,
                   const LocaleFormat& format)
{
    DescriptorDevice out(fd);
    const bool printed = printPdf(out, rows, unit, nodePath, pageSize, format);
    const int error = out.finish();
    return error != 0 ? error : printed ? 0 : EIO;
}

QByteArray PrintedReportPdf(const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath, const QPageSize& pageSize,
                            const LocaleFormat& format)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    if (!printPdf(buffer, rows, unit, nodePath, pageSize, format))
        return {};
    return pdf;
}
