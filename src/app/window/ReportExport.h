#pragma once

#include "report/ReportRow.h"

#include <QString>

#include <optional>

class QPrinter;
class QWidget;
class SaveReportDialog;
struct DisplayUnit;
struct LocaleFormat;

// The Save button's work: asks for the file name, writes the rows (in display
// order) as CSV under the busy cursor, and shows a failure in the error box
// titled "Trovalix". Returns true when the file was written completely.
bool SaveReportAs(QWidget* parent, SaveReportDialog& dialog, const ReportRows& rows, const DisplayUnit& unit,
                  const LocaleFormat& format);

// The Print button's work: asks for the printer, and prints the rows (in
// display order) titled with `nodePath`, the path of the tree's selected node;
// with no node selected (nullopt) nothing is printed. A printer that refuses
// the job is reported in the error box. Printing to a file replaces that file
// only with a whole report (a failure leaves it as it was). Returns true when
// printed.
bool PrintReportAs(QWidget* parent, QPrinter& printer, const ReportRows& rows, const DisplayUnit& unit,
                   const std::optional<QString>& nodePath, const LocaleFormat& format);
