/*
 * Lays out the About ramp's 100 stripes, at hue 0.67 and brightness k/150.
 */
#include "charts/AboutRampLayout.h"

QVector<AboutStripe> LayoutAboutRamp(int height)
{
    QVector<AboutStripe> stripes;
    stripes.reserve(100);
    for (int k = 1; k <= 100; ++k)
        stripes.push_back(AboutStripe{k, QRect((100 - k) * 4, 0, 5, height), HsvToColor(0.67, 1.0, k / 150.0)});
    return stripes;
}
