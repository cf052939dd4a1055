/*
 * Loads the window's catalogue from the first folder of TranslationFolders that has one for the
 * locale, then Qt's base catalogue from Qt's translations path; each translator is parented to the
 * application, and one that fails is deleted.
 */
#include "app/window/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

QStringList TranslationFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    return {QDir::cleanPath(program + QStringLiteral("/../share/trovalix/translations")),
            QDir::cleanPath(program + QStringLiteral("/../../share/trovalix/translations"))};
}

bool InstallTranslations(QCoreApplication& app, const QLocale& locale)
{
    auto* own = new QTranslator(&app);
    bool found = false;
    for (const QString& folder : TranslationFolders()) {
        if (own->load(locale, QStringLiteral("trovalix"), QStringLiteral("_"), folder)) {
            found = QCoreApplication::installTranslator(own);
            break;
        }
    }
    // A catalogue that loaded but could not be installed is deleted too, since found then stays
    // false.
    if (!found)
        delete own;
    // The file and print dialogs' texts, when Qt's catalogues are installed.
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return found;
}
