/*
 * Computes the horizontal positions of the summary's columns and the vertical tops of its three
 * stacked groups.
 */
#include "navigation/SummaryLayout.h"

#include <algorithm>

SummaryColumns PlaceSummaryColumns(const SummaryColumns& wanted, const std::array<int, 4>& widest)
{
    SummaryColumns placed;
    placed.caption1 = wanted.caption1;
    // Each column starts where it is wanted unless the text before it plus the gap reaches
    // further: caption1 0, widest 80 and gap 8 push value1 from 60 to 88.
    placed.value1 = std::max(wanted.value1, placed.caption1 + widest[0] + summaryValueGap);
    placed.caption2 = std::max(wanted.caption2, placed.value1 + widest[1] + summaryColumnGap);
    placed.value2 = std::max(wanted.value2, placed.caption2 + widest[2] + summaryValueGap);
    return placed;
}

SummaryStackTops StackSummaryGroups(const SummaryStack& stack)
{
    SummaryStackTops tops;
    tops.disk = 0;
    tops.system = tops.disk + stack.disk + stack.gap;
    tops.memory = tops.system + stack.system + stack.gap;
    tops.height = tops.memory + stack.memory;
    return tops;
}
