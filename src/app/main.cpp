/*
 * Starts the window program. A command line that HandleWindowCommandLine settles on its own
 * returns before any GUI exists. Otherwise the application gets its names, icon and translations,
 * and the main window opens, going to a folder named on the command line if one was given.
 */
#include "app/gui/Glyphs.h"
#include "app/gui/MainForm.h"
#include "app/gui/Translations.h"
#include "app/gui/WindowCommandLine.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QByteArray folder;
    if (const std::optional<int> status = HandleWindowCommandLine(ParseWindowCommandLine(argc, argv), folder))
        return *status;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovalix"));
    QApplication::setOrganizationName(QStringLiteral("Quenmark"));
    QApplication::setWindowIcon(ProgramIcon());
    InstallTranslations(app);
    TMainForm MainForm;
    if (!folder.isEmpty())
        MainForm.selectFolderPath(folder);
    return app.exec();
}
