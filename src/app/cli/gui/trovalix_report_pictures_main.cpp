#include "app/cli/ReportCommand.h"
#include "app/cli/gui/GuiPictureWriters.h"

// trovalix-report with its drawn outputs: trovalix-report becomes this program,
// with the same arguments, when they ask for a chart or a PDF.
int main(int argc, char** argv)
{
    return ReportCommandMain(argc, argv, &GuiPictureWriters());
}
