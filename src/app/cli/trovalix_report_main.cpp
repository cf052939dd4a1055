#include "app/cli/ReportCommand.h"

// trovalix-report links no GUI libraries: a command line that asks for a chart
// or a PDF is handed on to trovalix-report-pictures before anything is scanned.
int main(int argc, char** argv)
{
    return ReportCommandMain(argc, argv, nullptr);
}
