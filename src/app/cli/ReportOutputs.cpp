/*
 * Turns a finished scan into the outputs the command asked for and into its exit code, with every
 * message sent to standard error through TerminalText. WriteReportOutputs writes either the chart
 * alone, or the CSV and then the PDF, and stops with 1 at the first failure. ReportExitStatus then
 * turns a 0 into 3 only when ReportUnreadFolders has named at least one unread folder.
 * OutputsClash compares output names by the file they lead to, not by their text.
 */
#include "app/cli/ReportOutputs.h"

#include "app/cli/PictureProgram.h"
#include "app/cli/PictureWriters.h"
#include "app/cli/TerminalText.h"
#include "format/LocaleFormat.h"
#include "report/CsvWriter.h"
#include "report/FileBytes.h"

#include <QFile>
#include <QList>

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

void printSummary(const QString& text)
{
    // The summary goes to standard error, which leaves standard output holding nothing but the CSV
    // when the CSV goes there.
    std::fprintf(stderr, "%s\n", TerminalText(text).toLocal8Bit().constData());
}

} // namespace

// Messages name files and folders: their control characters are shown, not
// sent to the terminal.
void PrintReportError(const QString& text)
{
    std::fprintf(stderr, "trovalix-report: %s\n", TerminalText(text).toLocal8Bit().constData());
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Found by what the names lead to, not by their text: "-" is standard output,
// which /dev/stdout and /proc/self/fd/1 lead to as well.
QString OutputsClash(const ReportCommandOptions& o)
{
    QList<QByteArray> files;
    for (const QByteArray& name : {o.outputFile, o.pdfFile, o.pngFile, o.exportFile})
        if (!name.isEmpty())
            files << name;
    // "-" is compared as /proc/self/fd/1 so that NamesSameFile can see it meet other names of
    // standard output; for example "-" and "/dev/stdout" clash.
    const auto place = [](const QByteArray& name) { return name == "-" ? QByteArray("/proc/self/fd/1") : name; };
    // Each pair is tested once, and only the first clash is reported, in the order CSV, PDF, PNG,
    // export.
    for (qsizetype i = 0; i < files.size(); ++i)
        for (qsizetype j = i + 1; j < files.size(); ++j)
            if (NamesSameFile(place(files[i]), place(files[j])))
                return QStringLiteral("'%1' and '%2' name the same file: give each output a file of its own")
                    .arg(QString::fromLocal8Bit(files[i]), QString::fromLocal8Bit(files[j]));
    return {};
}

bool ReportUnreadFolders(const QByteArray& folder, const UnreadFolders& unread)
{
    for (const UnreadFolder& item : unread.first) {
        // An empty item path stands for the scanned folder itself; any other path is appended to
        // `folder`, which ends in "/".
        const QByteArray path = item.path.isEmpty() ? folder : folder + item.path;
        // An imported export says only that a folder could not be read, not why.
        const QString reason = item.error != 0 ? SystemReason(item.error) : QStringLiteral("unread when it was exported");
        PrintReportError(QStringLiteral("cannot read '%1': %2").arg(QFile::decodeName(path), reason));
    }
    // Only the first few unread folders are kept with their paths; with a count of 40 and 10 kept,
    // ten lines are printed and then "30 more folders could not be read".
    if (unread.count > unread.first.size())
        PrintReportError(QStringLiteral("%1 more folders could not be read").arg(unread.count - unread.first.size()));
    // This is true even when no unread folder kept its path, because the count alone decides.
    return !unread.empty();
}

int ReportExitStatus(int outputsStatus, const QByteArray& folder, const UnreadFolders& unread)
{
    // The && short-circuits, so when an output failed the unread folders are never named and the
    // status stays 1.
    return outputsStatus == 0 && ReportUnreadFolders(folder, unread) ? 3 : outputsStatus;
}

int WriteReportOutputs(const ReportCommandOptions& o, const ScanResult& result, const QByteArray& folder,
                       const QString& nodeText, bool clusterKnown, const PictureWriters* pictures)
{
    if (!pictures && AsksForPictures(o)) { // RunReportCommand hands such commands on before the scan
        PrintReportError(QStringLiteral("this program draws no pictures: %1 does").arg(QLatin1String(PictureProgramName)));
        return 1;
    }
    const LocaleFormat format(QLocale::system());
    if (o.chart != ChartKind::none) {
        const ChartSource source{result.rows, o.sort.column, nodeText, clusterKnown, result.unit, &format};
        const QString error = pictures->reportChart(o.chart, source, o.chartSize, o.pngFile);
        if (!error.isEmpty()) {
            PrintReportError(error);
            return 1;
        }
        printSummary(result.summaryLine);
        return 0;
    }

    int error = 0;
    // The CSV goes to standard output for "-", or when no file output at all is asked for; `--pdf
    // r.pdf` alone therefore writes no CSV.
    const bool toStandardOutput = o.outputFile == "-" || (o.outputFile.isEmpty() && o.pdfFile.isEmpty() && o.exportFile.isEmpty());
    if (toStandardOutput)
        error = WriteReportCsv(STDOUT_FILENO, result.rows, result.unit, format);
    else if (!o.outputFile.isEmpty())
        error = SaveReportCsv(o.outputFile, result.rows, result.unit, format);
    // error stays 0 when neither CSV branch ran, as with only --export given.
    if (error != 0) {
        const QString target = toStandardOutput ? QStringLiteral("standard output")
                                                      : QStringLiteral("'%1'").arg(QString::fromLocal8Bit(o.outputFile));
        PrintReportError(QStringLiteral("cannot write the report to %1: %2").arg(target, SystemReason(error)));
        return 1;
    }
    // The PDF comes after the CSV, so a CSV that fails to write stops the command before any PDF
    // is written.
    if (!o.pdfFile.isEmpty()) {
        error = pictures->reportPdf(o.pdfFile, result, folder, o.letterPages, format);
        if (error != 0) {
            PrintReportError(QStringLiteral("cannot write the PDF to '%1': %2")
                                 .arg(QString::fromLocal8Bit(o.pdfFile), SystemReason(error)));
            return 1;
        }
    }
    printSummary(result.summaryLine);
    return 0;
}
