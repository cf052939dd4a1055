#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

// Sizes of texts in the chart font, in pixels. The window and the PNG command
// measure with the real font; tests pass fixed measures.
struct ChartTextMetrics {
    std::function<int(const QString&)> width;
    std::function<int(const QString&)> height;
};

// One text of a chart: drawn with its top left corner at `topLeft`, white on
// whatever lies below it. With a clip, nothing of it shows outside that rectangle.
struct ChartText {
    QString text;
    QPoint topLeft;
    std::optional<QRect> clip;

    bool operator==(const ChartText&) const = default;
};

// `text` centred on a box `width` pixels wide, its top at `y`.
ChartText CentredChartText(const QString& text, int width, int y, const ChartTextMetrics& metrics);

// The messages that stand alone on an empty chart.
inline const QString NoDriveMessage = QStringLiteral("Select an available drive...");
inline const QString WindowTooSmallMessage = QStringLiteral("Window is too small!");
