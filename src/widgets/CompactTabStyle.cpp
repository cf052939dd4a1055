#include "widgets/CompactTabStyle.h"

#include <QApplication>
#include <QStyleFactory>

#include <algorithm>

// A style of its own of the application's kind: a proxy owns its base style,
// and the application's must stay the application's.
CompactTabStyle::CompactTabStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
{
}

CompactTabStyle* CompactTabStyle::shared()
{
    static CompactTabStyle* style = nullptr;
    if (!style) {
        style = new CompactTabStyle;
        style->setParent(qApp);
        QObject::connect(style, &QObject::destroyed, [] { style = nullptr; });
    }
    return style;
}

int CompactTabStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_TabBarTabHSpace)
        return std::min(tabSpace, QProxyStyle::pixelMetric(metric, option, widget));
    return QProxyStyle::pixelMetric(metric, option, widget);
}
