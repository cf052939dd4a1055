/*
 * Escapes control characters for a terminal: a first pass returns the text unchanged when it has
 * none, and otherwise a copy is built that rewrites each one from the first found.
 */
#include "app/cli/TerminalText.h"

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

} // namespace

QString TerminalText(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && !isControl(text[i].unicode()))
        ++i;
    if (i == text.size())
        return text; // the usual case: nothing to escape, no copy
    // Every control character is at most 0x9f, so two hex digits always suffice; ESC (0x1b) gives
    // c>>4 = 1 and c&0xf = 0xb, which is "\x1b".
    static const char digits[] = "0123456789abcdef";
    QString shown = text.left(i);
    shown.reserve(text.size() + 8);
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isControl(c)) {
            shown += text[i];
            continue;
        }
        shown += QLatin1String("\\x");
        shown += QLatin1Char(digits[c >> 4]);
        shown += QLatin1Char(digits[c & 0xf]);
    }
    return shown;
}
