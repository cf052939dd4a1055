#include "app/cli/ReportCommand.h"

int main(int argc, char** argv)
{
    return RunReportCommand(argc, argv);
}
