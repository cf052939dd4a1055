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

// The page's three groups stand one under the other, each as high as its rows
// need, with a blank gap between them.
struct SummaryStack {
    int disk = 161;
    int system = 64;
    int memory = 88;
    int gap = 8;
};

// Tops of the three groups, and the height the page needs to show them all
// without one drawn over another.
struct SummaryStackTops {
    int disk = 0;
    int system = 0;
    int memory = 0;
    int height = 0;
};
SummaryStackTops StackSummaryGroups(const SummaryStack& stack = {});
