/*
 * Runs trovalix-report from its command line: the options are parsed and checked, help and version
 * are answered at once, and the work then goes to the picture program, the comparison, the import
 * or the scan, in that order of precedence. ReportCommandMain wraps RunReportCommand so that a
 * thrown exception becomes a message on standard error and exit status 1.
 */
#include "app/cli/ReportCommand.h"

#include "app/ProgramVersion.h"
#include "app/cli/CompareCommand.h"
#include "app/cli/ImportCommand.h"
#include "app/cli/PictureProgram.h"
#include "app/cli/ReportOptions.h"
#include "app/cli/ReportOutputs.h"
#include "app/cli/ScanCommand.h"

#include <cstdio>
#include <exception>
#include <new>

int ReportCommandMain(int argc, const char* const* argv, const PictureWriters* pictures)
{
    // Out of memory anywhere in a scan (walk threads hand theirs on to this
    // thread) ends the command with a message instead of an abort.
    try {
        return RunReportCommand(argc, argv, pictures);
    } catch (const std::bad_alloc&) {
        std::fputs("trovalix-report: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trovalix-report: %s\n", e.what());
    }
    return 1;
}

int RunReportCommand(int argc, const char* const* argv, const PictureWriters* pictures)
{
    ParsedCommand parsed = ParseReportCommand(argc, argv);
    // OutputsClash is asked only after a clean parse without --help or --version, so those two
    // still answer even when the outputs would clash.
    if (parsed.error.isEmpty() && !parsed.options.help && !parsed.options.version)
        parsed.error = OutputsClash(parsed.options);
    if (!parsed.error.isEmpty()) {
        PrintReportError(parsed.error);
        std::fputs(ReportCommandUsage().toLocal8Bit().constData(), stderr);
        return 2;
    }
    const ReportCommandOptions& o = parsed.options;
    if (o.help) {
        std::fputs(ReportCommandUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("trovalix-report %s\n", ProgramVersion());
        return 0;
    }
    // Decided before compare, import or scan, so the hand-over to the picture program happens
    // before anything is read; with a writers table this process draws the pictures itself.
    if (!pictures && AsksForPictures(o))
        return RunPictureProgram(argv);
    if (!o.compareFile.isEmpty())
        return RunCompareReport(o);
    if (!o.importFile.isEmpty())
        return RunImportReport(o, pictures);
    return RunScanReport(o, pictures);
}
