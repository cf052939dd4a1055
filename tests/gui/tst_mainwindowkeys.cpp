// The window's keyboard (shortcuts, Enter on a row, the tab order, accessible
// names) and the row actions of the report and the bar chart.

#include "support/WindowParts.h"
#include "ModalDriver.h"
#include "app/window/MainWindow.h"
#include "app/window/RowActions.h"
#include "charts/BarChartLayout.h"
#include "widgets/PaintBox.h"
#include "report/gui/ReportListView.h"
#include "support/Fixture.h"
#include "support/FixtureDrive.h"
#include "support/ScanWait.h"
#include "support/RowNames.h"
#include "support/TemporarySettings.h"
#include "support/UrlCatcher.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

// init gives each test an active window with the fixture's drive node selected and scanned and the
// folder tree focused.
class MainWindowKeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void pageShortcuts();
    void parentAndEnterAndRefresh();
    void saveAndPrintShortcuts_data();
    void saveAndPrintShortcuts();
    void tabOrderAndNames();
    void rowActions_data();
    void rowActions();
    void summaryRowsHaveNoActions();
    void chartBarsHaveTheRowsActions();

private:
    // The first child of the first top-level item, which the tests treat as the fixture's drive.
    QTreeWidgetItem* driveNode() { return PartsOf(*m_form).folderTree->topLevelItem(0)->child(0); }
    // Sends the key to whatever has focus, falling back to the window, and then requires ScanDone.
    // A failed QVERIFY here returns from this helper only, not from the test.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_form.get(),
                        static_cast<Qt::Key>(key), modifiers);
        QVERIFY(ScanDone(*m_form));
    }
    // Returns -1 when no row has that name.
    int rowOf(const QString& name) const { return static_cast<int>(RowNames(m_form->reportRows()).indexOf(name)); }
    // Returns nullptr when no action has that text; callers trigger the result directly.
    QAction* action(QMenu* menu, const QString& text)
    {
        for (QAction* a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    std::unique_ptr<TemporarySettings> m_settings;
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainWindow> m_form;
};

// The window is made active first, since the keyboard tests rely on focus within it.
void MainWindowKeysTest::init()
{
    m_settings = std::make_unique<TemporarySettings>();
    m_fixture = std::make_unique<Fixture>();
    Fixture& f = *m_fixture;
    f.mkdir("gamma");
    f.mkdir("gamma/inner");
    f.file("gamma/inner/data.bin", 10000);
    f.file("top.txt", 3000);
    f.file("caf\xe9.txt", 10); // not valid UTF-8
    MainWindowSources sources = FixtureAsOnlyDrive(f);
    m_form = std::make_unique<MainWindow>(sources);
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Selecting the drive node scans the fixture, so every test starts with its rows.
    PartsOf(*m_form).folderTree->setCurrentItem(driveNode());
    QVERIFY(ScanDone(*m_form));
    PartsOf(*m_form).folderTree->setFocus();
}

void MainWindowKeysTest::cleanup()
{
    m_form.reset();
    m_fixture.reset();
    m_settings.reset();
}

void MainWindowKeysTest::pageShortcuts()
{
    // Ctrl+1 to Ctrl+5 keep their pages; Ctrl+6 is the Treemap, whose tab is after the Chart's.
    const QStringList titles{"Report", "Chart", "Summary", "Options", "About", "Treemap"};
    // The order is shuffled so each shortcut is pressed from another page. The Treemap is page 5
    // but tab 2, so pages and tabs differ and tabOfPage maps one to the other.
    for (int page : {2, 0, 5, 4, 1, 3}) {
        // Key codes for 1 to 9 are consecutive: page 2 gives Key_3, that is Ctrl+3.
        key(Qt::Key_1 + page, Qt::ControlModifier);
        QCOMPARE(PartsOf(*m_form).pages->tabText(PartsOf(*m_form).pages->currentIndex()), titles[page]);
        QCOMPARE(PartsOf(*m_form).pages->currentIndex(), MainWindow::tabOfPage(page));
        QCOMPARE(m_form->pageIndex(), page);
    }
    QCOMPARE(PartsOf(*m_form).pages->tabText(2), QString("Treemap"));
}

void MainWindowKeysTest::parentAndEnterAndRefresh()
{
    // Enter on a folder's row opens it in the tree.
    PartsOf(*m_form).pages->setCurrentIndex(0);
    PartsOf(*m_form).reportList->setFocus();
    m_form->selectReportRow(rowOf("gamma"));
    key(Qt::Key_Return);
    QCOMPARE(m_form->selectedNodePath(), m_fixture->path("gamma/"));
    QCOMPARE(RowNames(m_form->reportRows()), QStringList{"inner"});
    // Enter on a file's row does nothing.
    PartsOf(*m_form).reportList->setFocus();
    m_form->selectReportRow(0);
    key(Qt::Key_Enter);
    QCOMPARE(m_form->selectedNodePath(), m_fixture->path("gamma/inner/"));

    // F5 scans again: a new file shows.
    m_fixture->file("gamma/inner/new.txt", 1);
    // F5 rescans the selected folder, so a file made since the last scan appears.
    key(Qt::Key_F5);
    QVERIFY(RowNames(m_form->reportRows()).contains("new.txt"));

    // Backspace and Alt+Up go up a level each, from wherever the focus is.
    key(Qt::Key_Backspace);
    QCOMPARE(m_form->selectedNodePath(), m_fixture->path("gamma/"));
    PartsOf(*m_form).folderTree->setFocus();
    key(Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(m_form->selectedNodeLevel(), 1);
    key(Qt::Key_Backspace);
    QCOMPARE(m_form->selectedNodeLevel(), 0);
    key(Qt::Key_Backspace); // nothing above "My Computer"
    QCOMPARE(m_form->selectedNodeLevel(), 0);
}

void MainWindowKeysTest::saveAndPrintShortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("dialogClass");
    QTest::newRow("Ctrl+S saves") << int(Qt::Key_S) << QByteArray("QFileDialog");
    QTest::newRow("Ctrl+P prints") << int(Qt::Key_P) << QByteArray("QPrintDialog");
}

void MainWindowKeysTest::saveAndPrintShortcuts()
{
    QFETCH(int, key);
    QFETCH(QByteArray, dialogClass);
    bool shown = false;
    // Records whether the dialog has the expected class, then rejects it queued, so the reject
    // runs from the event loop after this handler returns.
    ModalDriver driver({[&](QWidget* dialog) {
        shown = dialog->inherits(dialogClass.constData());
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    }});
    // this-> is needed because the fetched int key hides the member function key.
    this->key(key, Qt::ControlModifier);
    QTRY_VERIFY(driver.done());
    QVERIFY(shown);
    // No other modal dialog appeared.
    QCOMPARE(driver.unexpected(), 0);
}

void MainWindowKeysTest::tabOrderAndNames()
{
    PartsOf(*m_form).pages->setCurrentIndex(0);
    PartsOf(*m_form).folderTree->setFocus();
    // Tab goes from the tree to the tabs' bar and then into the report list.
    QTest::keyClick(PartsOf(*m_form).folderTree, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), PartsOf(*m_form).pages->tabBar());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), PartsOf(*m_form).reportList);

    // On failure, the message names the class of the widget that has no accessible name.
    for (QWidget* w : std::initializer_list<QWidget*>{PartsOf(*m_form).saveButton, PartsOf(*m_form).printButton, PartsOf(*m_form).barButton,
                                                      PartsOf(*m_form).pieButton, PartsOf(*m_form).refreshButton, PartsOf(*m_form).folderTree,
                                                      PartsOf(*m_form).pages, PartsOf(*m_form).reportList})
        QVERIFY2(!w->accessibleName().isEmpty(), w->metaObject()->className());
}

void MainWindowKeysTest::rowActions_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("folder") << QByteArray("gamma");
    QTest::newRow("file") << QByteArray("top.txt");
    QTest::newRow("name not UTF-8") << QByteArray("caf\xe9.txt");
}

void MainWindowKeysTest::rowActions()
{
    QFETCH(QByteArray, name);
    const QByteArray path = m_fixture->path(name);
    int row = -1;
    // Rows are matched by raw bytes, so the name that is not UTF-8 is found too; the last match
    // wins.
    for (int i = 0; i < m_form->reportRows().size(); ++i)
        if (m_form->reportRows()[i].rawName == name)
            row = i;
    QVERIFY(row >= 0);
    QCOMPARE(m_form->reportRowPath(row), path);

    UrlCatcher catcher;
    // File URLs go to the catcher's open slot instead of the desktop, and the handler is removed
    // again before any assert.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    std::unique_ptr<QMenu> menu(m_form->rowMenu(row));
    QVERIFY(menu);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    QCOMPARE(texts, (QStringList{"Open", "Open Containing Folder", "Copy Path"}));

    action(menu.get(), "Open")->trigger();
    action(menu.get(), "Open Containing Folder")->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls.size(), 2);
    // The URLs name the exact bytes, a name that is not UTF-8 included.
    QCOMPARE(catcher.urls[0].toEncoded(), "file://" + path.toPercentEncoding("/"));
    // "Open Containing Folder" names the fixture root, because every row here is in the top
    // folder.
    QCOMPARE(catcher.urls[1].toEncoded(), "file://" + m_fixture->root().toPercentEncoding("/"));

    action(menu.get(), "Copy Path")->trigger();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->text(), QString::fromUtf8(path));
    QCOMPARE(copied->urls().value(0).toEncoded(), catcher.urls[0].toEncoded());
    // As text the byte 0xE9 becomes U+FFFD; only the copied URL keeps the exact bytes.
    if (name.contains('\xe9'))
        QVERIFY(copied->text().endsWith(QStringLiteral("caf\uFFFD.txt")));
    else
        QCOMPARE(copied->text().toUtf8(), path);
}

void MainWindowKeysTest::summaryRowsHaveNoActions()
{
    PartsOf(*m_form).filesRowCheckBox->setChecked(true);
    PartsOf(*m_form).refreshButton->click();
    QVERIFY(ScanDone(*m_form));
    // The "(Files)" row shows once the check box is on and Refresh has run again.
    const int files = rowOf("(Files)");
    QVERIFY(files >= 0);
    QVERIFY(m_form->reportRowPath(files).isEmpty());
    // A summary row has no path and no menu; -1 and one past the last row give no menu either.
    QVERIFY(!m_form->rowMenu(files));
    QVERIFY(!m_form->rowMenu(-1));
    QVERIFY(!m_form->rowMenu(m_form->reportRows().size()));
}

void MainWindowKeysTest::chartBarsHaveTheRowsActions()
{
    // A right click on a bar opens the menu of that bar's row.
    PartsOf(*m_form).pages->setCurrentIndex(1);
    PartsOf(*m_form).barButton->click();
    QApplication::processEvents();
    const int row = rowOf("top.txt");
    QVERIFY(row >= 0);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    bool shown = false;
    // Queued before the event is sent, so it runs once the event loop turns, when a menu opened
    // for the click is the active popup.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        shown = menu != nullptr;
        if (menu) {
            action(menu, "Open")->trigger();
            menu->close();
        }
    });
    QWidget* box = PartsOf(*m_form).chartBox;
    // The y value centres the click on the row's bar: the chart's top, plus row times the row
    // pitch, plus half a bar's height.
    const QPoint onBar(60, BarChartTop + row * BarRowPitch + BarHeight / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, onBar, box->mapToGlobal(onBar));
    QApplication::sendEvent(box, &event);
    QTRY_VERIFY(shown);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Exactly one URL, that of top.txt, so the menu belonged to that bar's row.
    QCOMPARE(catcher.urls, QList<QUrl>{UrlOfPath(m_fixture->path("top.txt"))});
}

QTEST_MAIN(MainWindowKeysTest)
#include "tst_mainwindowkeys.moc"
