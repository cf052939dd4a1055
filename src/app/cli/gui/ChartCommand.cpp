/*
 * Draws the report's bar or pie chart, or a file system's disk chart, into an image and saves it
 * as PNG. Each drawing function holds a PictureApplication while it works, so fonts and palettes
 * are available without a screen. It then lays the chart out, paints it and hands the image to
 * WritePng, which encodes it in memory and then saves it. Every function returns an empty string
 * on success or a readable reason for the failure.
 */
#include "app/cli/gui/ChartCommand.h"

#include "app/cli/gui/PictureApplication.h"

#include "scan/DriveGeometry.h"
#include "format/NumberFormat.h"
#include "charts/BarChartLayout.h"
#include "charts/DiskSummaryLayout.h"
#include "charts/PieChartLayout.h"
#include "charts/gui/ChartFont.h"
#include "charts/gui/ChartImage.h"

#include "report/FileBytes.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPalette>

#include <cstring>

QString WriteReportChart(ChartKind kind, const ChartSource& source, QSize size, const QByteArray& pngFile)
{
    PictureApplication app;
    const ChartTextMetrics metrics = ChartMetrics();
    if (kind == ChartKind::pie)
        return WritePng(PieChartImage(LayoutPieChart(source, size.width(), size.height(), metrics), size.width()),
                        pngFile);
    // Any kind other than pie draws the bar chart. The bar layout takes only the width, and the
    // height is used only for the image.
    return WritePng(BarChartImage(LayoutBarChart(source, size.width(), metrics), size.width(), size.height()),
                    pngFile);
}

QString WriteDiskChart(const QByteArray& folder, bool megabytes, const QByteArray& pngFile)
{
    DriveGeometry g;
    // The geometry is queried before the application object is made, so an unreadable file system
    // fails without starting the offscreen platform.
    if (!QueryDriveGeometry(folder, g))
        return QStringLiteral("cannot read the size of the file system of '%1'").arg(QFile::decodeName(folder));
    PictureApplication app;
    const QSize size(150, 150);
    const DisplayUnit unit = megabytes ? DisplayUnit::megabytes() : DisplayUnit::kilobytes();
    const DiskSummaryChart chart = LayoutDiskSummary(size.width(), size.height(), g, unit.divisor);
    return WritePng(DiskSummaryImage(chart, size, QGuiApplication::palette().color(QPalette::Button)), pngFile);
}

QString WritePng(const QImage& image, const QByteArray& pngFile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encoding into a memory buffer first means that a failed encode never touches the file on
    // disk.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return QStringLiteral("cannot make the picture: %1").arg(writer.errorString());
    // SaveBytesToFile gives zero on success, or an error number that strerror turns into text.
    if (const int error = SaveBytesToFile(pngFile, bytes))
        return QStringLiteral("cannot write '%1': %2")
            .arg(QFile::decodeName(pngFile), QString::fromLocal8Bit(std::strerror(error)));
    return QString();
}
