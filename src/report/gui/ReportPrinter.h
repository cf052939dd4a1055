#pragma once

#include "report/ReportRow.h"
#include "report/PrintLayout.h"

#include <QByteArray>
#include <QFont>
#include <QPageSize>
#include <QString>

class QPagedPaintDevice;
struct DisplayUnit;
struct LocaleFormat;

// The font of the printed report: a sans face at 8 points.
QFont PrintFont(bool bold);

// The text measures of `device` in the printed report's font.
PrintTextMeasure PrintMeasureFor(const QPagedPaintDevice& device);

// Prints the report (rows in display order, the folder path for the title) on
// `device` (a printer, a PDF writer) over its printable area, laying out and
// drawing one page at a time. Returns false when the device could not be
// started or finished.
bool PrintReport(QPagedPaintDevice& device, const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath,
                 const LocaleFormat& format);

// The printed report as a PDF document on sheets of `pageSize`, written to the
// open descriptor `fd` as it is made. Returns 0 or the errno of the failure.
int WriteReportPdf(int fd, const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath, const QPageSize& pageSize,
                   const LocaleFormat& format);

// The same PDF document in memory; empty when it could not be made.
QByteArray PrintedReportPdf(const ReportRows& rows, const DisplayUnit& unit, const QString& nodePath, const QPageSize& pageSize,
                            const LocaleFormat& format);
