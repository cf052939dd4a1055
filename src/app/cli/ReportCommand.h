#pragma once

struct PictureWriters;

// trovalix-report: the command line is read (ReportOptions.h), then handed to
// the picture program, the import (ImportCommand.h) or the scan (ScanCommand.h),
// each of which writes its outputs through ReportOutputs.h.
//
// Exit statuses:
//   0  the report was written
//   1  the folder, the export or an output failed (the message says which)
//   2  bad usage: the message, then the usage text, on standard error
//   3  the report was written, but folders under PATH could not be read (each
//      is named on standard error, the first few, then how many more)
//
// Writes the report to stdout or the output file (with --pdf or --export: only
// to the output file, if one is given), the printed report to the PDF file, and
// the summary line to standard error. Without `pictures`, a command line that
// asks for a chart or a PDF runs the picture program in its place
// (RunPictureProgram), before anything is scanned.
int RunReportCommand(int argc, const char* const* argv, const PictureWriters* pictures);

// RunReportCommand as a program's main: running out of memory or any other
// exception ends the command with a message and exit status 1.
int ReportCommandMain(int argc, const char* const* argv, const PictureWriters* pictures);
