#pragma once

class QLabel;

// Word-wraps a label in `width` pixels, as tall as its text needs in its own
// font but never less than `minHeight` (a wider font than the page was drawn
// for needs more lines, and a cut-off sentence helps nobody).
void WrapText(QLabel* label, int width, int minHeight);
