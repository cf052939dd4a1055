#pragma once

#include "app/cli/ReportOptions.h"
#include "report/FolderReport.h"

#include <QByteArray>
#include <QString>

struct PictureWriters;

// Prints "trovalix-report: TEXT" to standard error, control characters shown.
void PrintReportError(const QString& text);

// The reason an errno gives, in the user's language.
QString SystemReason(int error);

// A usage error when two of the outputs `o` asks for lead to one file (which
// would keep only the second, or a mix of both); empty otherwise.
QString OutputsClash(const ReportCommandOptions& o);

// Names the folders the scan could not read (their paths below `folder`), at
// most the kept few, then how many more there were. True when there was any.
bool ReportUnreadFolders(const QByteArray& folder, const UnreadFolders& unread);

// Writes what `o` asks for of a finished report of `folder` (its path as the
// report shows it, ending in "/"): the chart, or the CSV and the PDF, then the
// summary line. `nodeText` is what the tree shows for the folder. The chart and
// the PDF are drawn by `pictures`. Returns the exit code (0 or 1).
int WriteReportOutputs(const ReportCommandOptions& o, const ScanResult& result, const QByteArray& folder,
                       const QString& nodeText, bool clusterKnown, const PictureWriters* pictures);

// The exit code of a report whose outputs ended with `outputsStatus`: 3 when
// they were written but folders of it were unread (named on standard error).
int ReportExitStatus(int outputsStatus, const QByteArray& folder, const UnreadFolders& unread);
