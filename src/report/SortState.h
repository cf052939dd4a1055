#pragma once

#include <QString>

// The program-wide sort state: the column that orders the report and the direction.
struct SortState {
    int column = 2;         // 0 to 7; Allocated Size at start
    bool ascending = false; // largest first at start

    bool operator==(const SortState&) const = default;
};
