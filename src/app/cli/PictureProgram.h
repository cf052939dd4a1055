#pragma once

#include "app/cli/ReportOptions.h"

#include <QByteArray>
#include <QList>

// The program that draws trovalix-report's pictures and PDFs.
extern const char* const PictureProgramName;

// True when the options ask for a drawn output: a chart or the PDF.
bool AsksForPictures(const ReportCommandOptions& o);

// Where the picture program may be, in the order to try, for the running
// program at `exePath` (an absolute, clean path): beside it (the build tree),
// then in the folder `fromBin` (relative to the program's folder, or absolute)
// where it is installed.
QList<QByteArray> PictureProgramCandidates(const QByteArray& exePath, const QByteArray& fromBin);

// Replaces this process with the picture program, found only relative to the
// running program, with the same arguments. Returns only when that failed:
// prints what is missing or could not be run and returns 1.
int RunPictureProgram(const char* const* argv);
