#pragma once

#include "app/cli/ReportOptions.h"

struct PictureWriters;

// `trovalix-report --import FILE [--folder SUBPATH]`: the report of a folder of
// a scan export, made as a live scan of that folder would make it. Returns the
// exit code (1 when the file cannot be read or holds no such folder). The chart
// and the PDF are drawn by `pictures`.
int RunImportReport(const ReportCommandOptions& options, const PictureWriters* pictures);
