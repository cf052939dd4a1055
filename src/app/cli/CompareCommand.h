#pragma once

#include "app/cli/ReportOptions.h"

#include <QString>

// trovalix-report --compare OLD [NEW | PATH] [--folder SUBPATH]: the entries
// directly inside one folder of two scans, what became of each and by how
// much, as CSV. OLD is an export; the new side is the export NEW, the folder
// PATH scanned now, or, with neither given, the folder OLD was made of,
// scanned now. --folder picks the same sub-folder on both sides.

// What is wrong with the options given with --compare; empty when nothing (or
// no --compare).
QString CompareOptionsError(const ReportCommandOptions& o);

// Runs the comparison. Returns the exit code: 0, 1 when a side cannot be read
// or the CSV cannot be written, 3 when folders of either side are unread.
int RunCompareReport(const ReportCommandOptions& o);
