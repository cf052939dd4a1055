#pragma once

#include "app/cli/ReportOptions.h"
#include "charts/ChartSource.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// `trovalix-report --chart`: the charts of the window as PNG pictures. Each
// function draws with the window's painters and returns an empty text when the
// picture was written, or the reason it was not.

// The Chart page's bar chart (`size`'s height unused) or pie chart of `source`.
QString WriteReportChart(ChartKind kind, const ChartSource& source, QSize size, const QByteArray& pngFile);

// The Summary page's 150 by 150 disk chart of the file system holding `folder`,
// on the button face.
QString WriteDiskChart(const QByteArray& folder, bool megabytes, const QByteArray& pngFile);

// Writes `image` as PNG to `pngFile` (bytes, as given).
QString WritePng(const QImage& image, const QByteArray& pngFile);
