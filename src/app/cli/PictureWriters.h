#pragma once

#include "app/cli/ReportOptions.h"
#include "report/FolderReport.h"
#include "charts/ChartSource.h"

#include <QByteArray>
#include <QSize>
#include <QString>

class KeptTree;
struct LocaleFormat;

// The outputs of trovalix-report that are drawn: the charts as PNG pictures and
// the printed report as PDF. Drawing needs the GUI libraries, which take longer
// to load than a whole scan of a small folder, so only trovalix-report-pictures
// links them and hands this table to the command; trovalix-report runs without
// one and, asked for a picture, becomes that program (PictureProgram.h).
struct PictureWriters {
    // The Chart page's bar chart (`size`'s height unused) or pie chart of
    // `source`. An empty text when the picture was written, else the reason.
    QString (*reportChart)(ChartKind kind, const ChartSource& source, QSize size, const QByteArray& pngFile);
    // The Summary page's disk chart of the file system holding `folder`.
    QString (*diskChart)(const QByteArray& folder, bool megabytes, const QByteArray& pngFile);
    // The printed report of `result` (the report of `folder`) as PDF on A4 or
    // Letter sheets. Returns 0 or the errno of the failure.
    int (*reportPdf)(const QByteArray& pdfFile, const ScanResult& result, const QByteArray& folder, bool letterPages,
                     const LocaleFormat& format);
    // The treemap of the entry `folder` of `tree`, `size` pixels.
    QString (*treemapChart)(const KeptTree& tree, uint32_t folder, QSize size, const QByteArray& pngFile);
};
