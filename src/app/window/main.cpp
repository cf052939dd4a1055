#include "widgets/Glyphs.h"
#include "app/window/MainWindow.h"
#include "jobs/ScanJob.h"
#include "app/window/Translations.h"
#include "app/window/WindowCommandLine.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// How long leaving the program waits for a cancelled scan to stop.
constexpr int scanStopWait = 250; // ms

} // namespace

int main(int argc, char** argv)
{
    QByteArray folder;
    const WindowCommandLine line = ParseWindowCommandLine(argc, argv);
    if (const std::optional<int> status = HandleWindowCommandLine(line, folder))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovalix"));
    QApplication::setOrganizationName(QStringLiteral("Quenmark"));
    QApplication::setWindowIcon(ProgramIcon());
    InstallTranslations(app);
    MainWindow window;
    if (!folder.isEmpty())
        window.selectFolderPath(folder);
    for (const QByteArray& file : line.imports)
        window.importScan(file); // a bad file shows its message box
    const int status = app.exec();
    // The settings were saved when the window closed. A scan cancelled then
    // normally stops within a listing batch; one stuck in the kernel (a network
    // share that no longer answers) is not waited for: the program ends without
    // tearing down what its thread may still be using.
    if (!ScanJob::waitForJobs(scanStopWait)) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
