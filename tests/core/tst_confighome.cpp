#include "support/TemporarySettings.h"

#include <QFile>
#include <QSettings>
#include <QTest>

// The test programs' own configuration folder (support/isolation/ConfigHome.cpp).
class ConfigHomeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qtSettingsStayInTheProgramsFolder();
};

// Qt's settings, first used while a test's TemporarySettings is in force, are
// still kept in the program's folder, which is removed at its end: written at
// exit, they would otherwise make the test's folder again under /tmp.
void ConfigHomeTest::qtSettingsStayInTheProgramsFolder()
{
    const QString home = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    QVERIFY(!home.isEmpty());
    TemporarySettings settings;
    QSettings qtProject(QSettings::UserScope, QStringLiteral("QtProject"));
    QVERIFY2(qtProject.fileName().startsWith(home + QLatin1Char('/')), qPrintable(qtProject.fileName()));
    QVERIFY(!qtProject.fileName().startsWith(settings.folder()));
}

QTEST_GUILESS_MAIN(ConfigHomeTest)
#include "tst_confighome.moc"
