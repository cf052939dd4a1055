// The German catalogue: it changes the window's texts, and leaves what files
// and scripts rely on (the saved CSV, the settings) exactly as it is.

#include "support/WindowParts.h"
#include "ModalDriver.h"
#include "app/window/MainWindow.h"
#include "app/window/Translations.h"
#include "format/LocaleFormat.h"
#include "navigation/ScanProgressText.h"
#include "navigation/gui/TreeNodes.h"
#include "scan/walk/ScanCounters.h"
#include "report/gui/ReportListView.h"
#include "support/Fixture.h"
#include "support/FixtureDrive.h"
#include "support/ScanWait.h"
#include "support/TemporarySettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <memory>

namespace {

// Uninstalls and deletes every QTranslator that is a child of the application, so the next test
// starts with the built-in English texts. Only translators parented to qApp are found.
void removeTranslations()
{
    // findChildren returns a list by value, so deleting translators inside the loop does not
    // disturb the iteration.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// Holds the texts that one runWindow call reads from the window, so an English run and a German
// run can be compared field by field.
struct WindowTexts {
    QStringList pages;
    QString firstHeading;
    QString sortStatus;
    QString rootNode;
    QString option;
    QStringList saveDialog; // Qt's own texts: "Look in:", "File name:", "Cancel"
};

// Qt's texts in the file dialog `w`, without their shortcut marks.
QStringList fileDialogTexts(QWidget* w)
{
    // The widgets are looked up by object name. If any of them is missing, the function returns an
    // empty list, which then fails the caller's QCOMPARE instead of dereferencing null.
    auto* lookIn = w->findChild<QLabel*>(QStringLiteral("lookInLabel"));
    auto* fileName = w->findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    auto* buttons = w->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
    if (!lookIn || !fileName || !cancel)
        return {};
    // Shortcut marks are removed from every text, so a label such as "File &name:" compares as
    // "File name:".
    return QStringList{lookIn->text(), fileName->text(), cancel->text()}.replaceInStrings(QStringLiteral("&"), QString());
}

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function. German installed by one test therefore never reaches the
    // next, which may expect English first.
    void cleanup() { removeTranslations(); }
    void germanChangesTheWindowTexts();
    void qtDialogsFollowTheLanguage();
    void savedFilesAreTheSameInEveryLanguage();
    void scanFiguresInGerman();

private:
    // Opens the window on a fixture drive, scans it with the "(Files)" row,
    // saves the report as `csvPath` (outside the fixture) and closes the window
    // (which writes the settings). Returns the window's texts.
    WindowTexts runWindow(Fixture& fixture, const QByteArray& csvPath);
};

// Runs these steps in order: select the drive, wait for the scan, read the texts, save through the
// driven file dialog, then close.
WindowTexts TranslationsTest::runWindow(Fixture& f, const QByteArray& csvPath)
{
    MainWindowSources sources = FixtureAsOnlyDrive(f);
    MainWindow form(sources);
    PartsOf(form).filesRowCheckBox->setChecked(true);
    // Under the window's single top-level node, child(0) is the fixture's drive, the only one
    // FixtureAsOnlyDrive supplies. The top-level node's text is what rootNode records.
    PartsOf(form).folderTree->setCurrentItem(PartsOf(form).folderTree->topLevelItem(0)->child(0));
    // QVERIFY returns from its function, and runWindow returns a value. The lambda gives QVERIFY a
    // void function to leave: a failure ends only the lambda, but the test is still marked failed.
    [&] { QVERIFY(ScanDone(form)); }(); // the rows are saved once they are in

    WindowTexts texts;
    for (int i = 0; i < PartsOf(form).pages->count(); ++i)
        texts.pages << PartsOf(form).pages->tabText(i);
    texts.firstHeading = PartsOf(form).reportList->model()->headerData(AllocatedSizeColumn, Qt::Horizontal).toString();
    texts.sortStatus = PartsOf(form).sortStatus->text();
    texts.rootNode = PartsOf(form).folderTree->topLevelItem(0)->text(0);
    texts.option = PartsOf(form).filesRowCheckBox->text();

    const ModalDriver::Step typeName = ModalDriver::typeFileName(QFile::decodeName(csvPath));
    // The single step records Qt's texts in the file dialog, then lets typeName enter csvPath.
    ModalDriver driver({[&](QWidget* dialog) {
        texts.saveDialog = fileDialogTexts(dialog);
        typeName(dialog);
    }});
    // This click opens the modal save dialog; the driver's step runs while the dialog is shown.
    QTest::mouseClick(PartsOf(form).saveButton, Qt::LeftButton);
    [&] { QVERIFY(driver.done()); }();
    // Closing the window writes the settings, which savedFilesAreTheSameInEveryLanguage then
    // compares.
    form.close();
    return texts;
}

// Both runs scan the same fixture `f`. The CSVs go into the separate fixture `out`, so the reports
// never become part of the scanned tree.
void TranslationsTest::germanChangesTheWindowTexts()
{
    const TemporarySettings settings;
    Fixture f, out;
    f.file("data.bin", 5000);
    const WindowTexts english = runWindow(f, out.path("en.csv"));
    QCOMPARE(english.pages, (QStringList{"Report", "Chart", "Treemap", "Summary", "Options", "About"}));

    // English has no catalogue: InstallTranslations reports false for it, which shows the English
    // texts are the built-in ones.
    QVERIFY(!InstallTranslations(*qApp, QLocale(QLocale::English, QLocale::UnitedStates)));
    QVERIFY(InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    const WindowTexts german = runWindow(f, out.path("de.csv"));
    // "Treemap" stays the same in German. The Ü needs QStringLiteral to be compared as Unicode.
    QCOMPARE(german.pages, (QStringList{"Bericht", "Diagramm", "Treemap", QStringLiteral("Übersicht"), "Optionen", "Info"}));
    QCOMPARE(german.firstHeading, QStringLiteral("Belegte Größe"));
    // The status text begins with a space, and it is compared exactly.
    QCOMPARE(german.sortStatus, QStringLiteral(" Einträge sortiert nach Belegte Größe (absteigend)"));
    QCOMPARE(german.rootNode, QStringLiteral("Arbeitsplatz"));
    // Only the fact that the option's text differs is checked, not its German wording.
    QVERIFY(german.option != english.option);
}

// The figures of a running scan: German words, German digits and separators.
void TranslationsTest::scanFiguresInGerman()
{
    QVERIFY(InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    const LocaleFormat german(QLocale(QStringLiteral("de_DE")));
    ScanFigures figures;
    figures.entries = 123456;
    // 2^30 × 9 / 2 = 4831838208 bytes, which is shown as "4,5 GB" with the German decimal comma.
    figures.allocated = (uint64_t(1) << 30) * 9 / 2;
    // The elapsed time is in milliseconds: 7000 becomes "0:07". 123456 gets the German group
    // separator, "123.456", and the plural "Einträge".
    QCOMPARE(ScanCountsText(figures, 7000, german), QStringLiteral("123.456 Einträge, 4,5 GB, 0:07"));
    figures.entries = 1;
    figures.allocated = 4096;
    // 3723000 ms = 3723 s = 1 h 2 min 3 s, shown as "1:02:03". One entry takes the singular
    // "Eintrag", and 4096 bytes shows as "4,0 KB".
    QCOMPARE(ScanCountsText(figures, 3723000, german), QStringLiteral("1 Eintrag, 4,0 KB, 1:02:03"));
}

void TranslationsTest::qtDialogsFollowTheLanguage()
{
    const QString catalogues = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The German texts of Qt's own dialogs come from qtbase_de.qm, so the test is skipped where
    // that file is absent.
    if (!QFile::exists(catalogues + QStringLiteral("/qtbase_de.qm")))
        QSKIP(qPrintable(QStringLiteral("Qt's German catalogue is not in %1 (Debian: qt6-translations-l10n)").arg(catalogues)));
    const TemporarySettings settings;
    Fixture f, out;
    f.file("data.bin", 5000);
    const WindowTexts english = runWindow(f, out.path("en.csv"));
    QCOMPARE(english.saveDialog, (QStringList{"Look in:", "File name:", "Cancel"}));

    QVERIFY(InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    const WindowTexts german = runWindow(f, out.path("de.csv"));
    QCOMPARE(german.saveDialog, (QStringList{"Suchen in:", "Dateiname:", "Abbrechen"}));
    // The window's own catalogue is still the one that names its pages.
    QCOMPARE(german.pages.value(0), QStringLiteral("Bericht"));
}

// The subfolder gives the report more than one row to compare.
void TranslationsTest::savedFilesAreTheSameInEveryLanguage()
{
    Fixture f, out;
    f.file("data.bin", 5000);
    f.mkdir("sub");
    f.file("sub/inner.txt", 300);

    // Each run gets fresh TemporarySettings inside the lambda. settings.text() is read after
    // runWindow has closed the window and written them.
    auto settingsAfterRun = [&](const QByteArray& csvName) {
        const TemporarySettings settings;
        runWindow(f, out.path(csvName));
        return settings.text();
    };
    const QByteArray englishSettings = settingsAfterRun("en.csv");
    QVERIFY(InstallTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
    const QByteArray germanSettings = settingsAfterRun("de.csv");

    QFile en(QFile::decodeName(out.path("en.csv"))), de(QFile::decodeName(out.path("de.csv")));
    QVERIFY(en.open(QIODevice::ReadOnly) && de.open(QIODevice::ReadOnly));
    const QByteArray csv = en.readAll();
    // The CSV header stays English and ends in CRLF, whatever the window's language.
    QVERIFY(csv.startsWith("\"Name\",\"Actual Size\",\"Allocated Size\",\"Efficiency\",\"Slice\",\"Version\",\"Modified\",\"Attributes\"\r\n"));
    QVERIFY(csv.contains("\"(Files)\""));
    // The German run's CSV must match the English one byte for byte.
    QCOMPARE(de.readAll(), csv);
    QVERIFY(englishSettings.contains("[Settings]"));
    // The settings written under German must equal those written under English.
    QCOMPARE(germanSettings, englishSettings);
}

// QTEST_MAIN creates the application object that qApp refers to in these tests.
QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
