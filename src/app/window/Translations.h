#pragma once

#include <QLocale>
#include <QStringList>

class QCoreApplication;

// Where the window's catalogues (trovalix_<language>.qm) are looked for: beside
// the installed program (<prefix>/share/trovalix/translations) or in the build.
QStringList TranslationFolders();

// Installs the window's catalogue for `locale` when there is one, and Qt's own
// for its dialogs. The command line never calls this: what it writes stays in
// English. Returns whether the window's catalogue was found.
bool InstallTranslations(QCoreApplication& app, const QLocale& locale = QLocale::system());
