#pragma once

#include "report/ReportRow.h"

#include <QByteArray>

// The report file: a header line, then one line per row in display order; every
// field in double quotes, fields separated by commas, CRLF after every line.
// Names are written as their bytes, the other texts as UTF-8. A double quote
// inside a text is doubled, so that a name holding one stays one field.
QByteArray CsvHeaderLine();
QByteArray CsvLine(const ReportRow& row);

// Writes the whole report to an open descriptor (not closed here). Returns 0 or
// the errno of the first failed write; what was written before it stays.
int WriteReportCsv(int fd, const ReportRows& rows);

// Writes the report as the file `fileName` (through WriteFileSafely: a file
// that cannot be written whole stays as it was). Returns 0 or the errno of the
// step that failed, a failure found only at the final flush included.
int SaveReportCsv(const QByteArray& fileName, const ReportRows& rows);
