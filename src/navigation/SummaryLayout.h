#pragma once

#include <array>

// Left edges, in pixels inside a group of the Summary page, of a caption column,
// its value column, and a second caption and value column to the right of them.
struct SummaryColumns {
    int caption1 = 0;
    int value1 = 0;
    int caption2 = 0;
    int value2 = 0;
};

// Gaps kept between a caption and its value, and between a value and the next caption.
constexpr int summaryValueGap = 4;
constexpr int summaryColumnGap = 8;

// The columns as placed: each keeps its wanted edge unless the text to its left,
// as wide as `widest` says (widest caption 1, value 1, caption 2, value 2 of the
// group), would run into it; then it moves right just enough. A group of one
// column pair ignores the second.
SummaryColumns PlaceSummaryColumns(const SummaryColumns& wanted, const std::array<int, 4>& widest);
