#pragma once

#include <QString>

// A text for a terminal: names from the file system or from a scanned file can
// hold control characters that a terminal would obey (move the cursor, clear
// the screen, set the window's title). Every C0 control (U+0000-U+001F), DEL
// (U+007F) and C1 control (U+0080-U+009F) shows as "\x" and two hex digits
// ("\x1b"); everything else is kept. Files the program writes (CSV, exports)
// keep the exact bytes and never go through this.
QString TerminalText(const QString& text);
