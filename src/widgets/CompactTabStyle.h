#pragma once

#include <QProxyStyle>

// The application's style with less room beside each tab's title, so that the
// window's six page tabs fit beside the folder tree at the window's first
// width without scroll arrows. Set on a tab bar (QWidget::setStyle); it
// follows the application's style otherwise.
class CompactTabStyle : public QProxyStyle {
public:
    // The one of the application, which deletes it after every widget.
    static CompactTabStyle* shared();

    // Pixels beside the title of a tab, both sides together.
    static constexpr int tabSpace = 12;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

private:
    CompactTabStyle();
};
