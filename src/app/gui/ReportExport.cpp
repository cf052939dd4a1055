/*
 * Saves the report rows as CSV or prints them, each behind its own dialog. A busy cursor shows
 * while the work runs, and a critical message box appears when it fails. Both functions return
 * true only when the output was produced.
 */
#include "app/gui/ReportExport.h"

#include "app/gui/BusyCursor.h"
#include "app/gui/SaveReportDialog.h"
#include "report/CsvWriter.h"
#include "report/SaveError.h"
#include "report/gui/ReportPrinter.h"

#include <QFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QCoreApplication>

bool SaveReportAs(QWidget* parent, SaveReportDialog& dialog, const ReportRows& rows)
{
    if (!dialog.execute())
        return false;
    BusyCursor busy;
    const int error = SaveReportCsv(QFile::encodeName(dialog.fileName()), rows);
    // The cursor is restored before any message box, so the box does not appear under a busy
    // cursor.
    busy.restore();
    if (error != 0) {
        QMessageBox::critical(parent, QStringLiteral("Trovalix"), SaveErrorMessage(error) + QLatin1Char('.'));
        return false;
    }
    return true;
}

bool PrintReportAs(QWidget* parent, QPrinter& printer, const ReportRows& rows,
                   const std::optional<QString>& nodePath, const LocaleFormat& format)
{
    QPrintDialog dialog(&printer, parent);
    // A cancelled dialog, or no node path to give the report, prints nothing and returns false.
    if (dialog.exec() != QDialog::Accepted || !nodePath)
        return false;
    BusyCursor busy;
    printer.setDocName(QStringLiteral("Trovalix Report"));
    const bool printed = PrintReport(printer, rows, *nodePath, format);
    busy.restore();
    // The printer (or the file it prints to) refused the job: say so rather
    // than leave the user waiting for pages that never come.
    if (!printed)
        QMessageBox::critical(parent, QStringLiteral("Trovalix"), QCoreApplication::translate("Report", "The report could not be printed."));
    return printed;
}
