#pragma once

#include <QString>

#include <array>

// What the main window remembers from one run to the next: its placement and
// state, the four options, the chart kind, the sort state, the open page and
// the widths of the report's columns. The defaults are the window's state when
// it is first created.
struct WindowSettings {
    static constexpr int columnCount = 8;
    static constexpr int defaultColumnWidth = 100;

    // The window's size, and its position on the screen (of its frame).
    int windowHeight = 445;
    int windowWidth = 600;
    int windowLeft = 20;
    int windowTop = 20;
    int windowState = 0; // 0 normal, 1 minimised, 2 maximised
    bool showFreeFolder = false;
    bool showFilesFolder = false;
    bool showVersion = false;
    bool showMegabytes = false;
    bool showBarChart = true;
    bool showPieChart = false;
    int sortColumn = 2; // Allocated Size
    bool sortAscending = false;
    int tabPage = 4; // 0 Report, 1 Chart, 2 Summary, 3 Options, 4 About
    std::array<int, columnCount> columnWidths{100, 100, 100, 100, 100, 100, 100, 100};
    // What scans leave out: patterns in .gitignore syntax, one a line, and
    // whether folders with a cache tag go too. Stored only when set.
    QString excludePatterns;
    bool excludeCaches = false;
    // Each finished scan of a folder is kept (the last 10 of each) to compare
    // with. Stored only when set.
    bool keepScans = false;

    bool operator==(const WindowSettings&) const = default;
};
