#pragma once

#include "report/ReportRow.h"
#include "report/PrintLayout.h"

#include <QByteArray>
#include <QFont>
#include <QPageSize>
#include <QString>

class QPagedPaintDevice;
class QPainter;
struct LocaleFormat;

// The font of the printed report: a sans face at 8 points.
QFont PrintFont(bool bold);

// The text measures of `device` in the printed report's font.
PrintTextMeasure PrintMeasureFor(const QPagedPaintDevice& device);

// Draws the pages of `layout` with `painter` (begun on `device`), starting a
// new sheet before every page after the first.
void PaintPrintLayout(QPainter& painter, QPagedPaintDevice& device, const PrintLayout& layout);

// Prints the report (rows in display order, the folder path for the title) on
// `device` (a printer, a PDF writer) over its printable area. Returns false
// when the device could not be started or finished.
bool PrintReport(QPagedPaintDevice& device, const ReportRows& rows, const QString& nodePath,
                 const LocaleFormat& format);

// The printed report as a PDF document on sheets of `pageSize`; empty when it
// could not be made.
QByteArray PrintedReportPdf(const ReportRows& rows, const QString& nodePath, const QPageSize& pageSize,
                            const LocaleFormat& format);
