#pragma once

#include "report/ReportRow.h"

#include <QByteArray>

struct DisplayUnit;
struct LocaleFormat;

// The report file: a header line, then one line per row in display order; every
// field in double quotes, fields separated by commas, CRLF after every line.
// Names are written as their bytes, the other texts as UTF-8. A double quote
// inside a text is doubled, so that a name holding one stays one field. The
// texts are made for the unit of the rows and the locale as they are written.
QByteArray CsvHeaderLine();
QByteArray CsvLine(const ReportRow& row, const DisplayUnit& unit, const LocaleFormat& format);

// Writes the whole report to an open descriptor (not closed here), in blocks
// of lines in order (a large report's blocks are made by two threads). Returns
// 0 or the errno of the first failed write; what was written before it stays.
int WriteReportCsv(int fd, const ReportRows& rows, const DisplayUnit& unit, const LocaleFormat& format);

// Writes the report as the file `fileName` (through WriteFileSafely: a file
// that cannot be written whole stays as it was). Returns 0 or the errno of the
// step that failed, a failure found only at the final flush included.
int SaveReportCsv(const QByteArray& fileName, const ReportRows& rows, const DisplayUnit& unit,
                  const LocaleFormat& format);
