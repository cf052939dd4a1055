#pragma once

#include "charts/ChartColors.h"

#include <QRect>
#include <QVector>

// One stripe of the About page's blue ramp.
struct AboutStripe {
    int k = 0;       // 1 (darkest, at the right) to 100 (brightest, at the left)
    QRect rect;
    ChartColor colour = 0;
};

// The 100 stripes in painting order (k = 1 first): each 5 pixels wide, 4 pixels
// left of the one before so that it covers that one's leftmost column, each as
// high as `height`. Right of column 400 nothing is painted.
QVector<AboutStripe> LayoutAboutRamp(int height);
