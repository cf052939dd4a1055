#include "app/gui/Glyphs.h"
#include "app/gui/MainForm.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trovalix"));
    QApplication::setOrganizationName(QStringLiteral("Quenmark"));
    QApplication::setWindowIcon(ProgramIcon());
    TMainForm MainForm;
    return app.exec();
}
