/*
 * Turns a drive's figures, or the facts of an opened export, into the translated texts of their
 * summaries. MakeDriveSummary fills only the path and "Unavailable" when the geometry could not be
 * read; MakeImportSummary names the export's writer, date, top path and cluster size.
 */
#include "navigation/DriveSummary.h"

#include "format/LocaleFormat.h"
#include "format/NumberFormat.h"
#include "navigation/DriveList.h"
#include "format/ModifiedText.h"
#include "scan/FolderScan.h"

#include <QCoreApplication>
#include <QFile>

DriveSummaryTexts MakeDriveSummary(const QString& rootPath, bool available, int driveType,
                                   const DriveGeometry& geometry, const DisplayUnit& unit,
                                   const LocaleFormat& format)
{
    DriveSummaryTexts texts;
    texts.path = rootPath;
    // Returns before reading the geometry, so an unavailable drive's figures stay empty strings.
    if (!available) {
        texts.type = QCoreApplication::translate("Drive", "Unavailable");
        return texts;
    }
    texts.type = DriveTypeText(driveType);
    texts.clusterSize = QCoreApplication::translate("Drive", "%1 bytes").arg(FormatSize(geometry.clusterSize, format));
    texts.free = SizeText(geometry.availableBytes, unit, format);
    // Used is total minus free, while the free text shows the available bytes: with total 100,
    // free 10 and available 5, free reads 5 and used reads 90.
    texts.used = SizeText(geometry.totalBytes - geometry.freeBytes, unit, format);
    texts.total = SizeText(geometry.totalBytes, unit, format);
    return texts;
}

ImportSummaryTexts MakeImportSummary(const ImportFacts& facts, const LocaleFormat& format)
{
    ImportSummaryTexts texts;
    texts.file = facts.file;
    // A version without a program still gives "Unknown"; otherwise "ncdu" and "1.19" join with one
    // space into "ncdu 1.19".
    if (facts.program.isEmpty())
        texts.writer = QCoreApplication::translate("Drive", "Unknown");
    else if (facts.version.isEmpty())
        texts.writer = QString::fromUtf8(facts.program);
    else
        texts.writer = QString::fromUtf8(facts.program + ' ' + facts.version);
    if (facts.timestamp)
        texts.written = FormatModified(static_cast<time_t>(*facts.timestamp), format);
    texts.topPath = DisplayPath(facts.topPath);
    texts.clusterSize = QCoreApplication::translate("Drive", "%1 bytes").arg(FormatSize(facts.clusterSize, format));
    if (facts.clusterAssumed)
        texts.clusterSize += QCoreApplication::translate("Drive", " (assumed)");
    return texts;
}
