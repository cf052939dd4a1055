#include "app/cli/ReportCommand.h"

#include <cstdio>
#include <exception>
#include <new>

int main(int argc, char** argv)
{
    // Out of memory anywhere in a scan (walk threads hand theirs on to this
    // thread) ends the command with a message instead of an abort.
    try {
        return RunReportCommand(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("trovalix-report: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trovalix-report: %s\n", e.what());
    }
    return 1;
}
