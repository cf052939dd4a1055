#pragma once

#include "app/cli/ReportOptions.h"

struct PictureWriters;

// `trovalix-report PATH`: scans the folder (writing its export too when asked)
// and writes the report `options` asks for. Returns the exit code (0, 1, 3).
int RunScanReport(const ReportCommandOptions& options, const PictureWriters* pictures);
