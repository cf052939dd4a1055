#include "ModalDriver.h"

#include "app/window/MainWindow.h"
#include "app/pages/StatusLine.h"
#include "report/gui/ReportListView.h"
#include "support/Fixture.h"
#include "support/RowNames.h"

#include <QFile>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace {

// An export of a small tree: "/srv/data" with two folders and a file; our own
// writer's header, so its cluster size of 512 bytes is taken.
const QByteArray exportText =
    "[1,2,{\"progname\":\"trovalix-report\",\"progver\":\"2.0\",\"timestamp\":1,\"cluster_size\":512},\n"
    "[{\"name\":\"/srv/data\",\"dev\":5,\"mode\":16877,\"mtime\":983710923},\n"
    "{\"name\":\"readme\",\"asize\":1000,\"mode\":33188,\"mtime\":983710923},\n"
    "[{\"name\":\"photos\",\"mode\":16877,\"mtime\":983710923},{\"name\":\"a.jpg\",\"asize\":300000,\"mode\":33188,\"mtime\":983710923},"
    "[{\"name\":\"2001\",\"mode\":16877,\"mtime\":983710923},{\"name\":\"b.jpg\",\"asize\":200000,\"mode\":33188,\"mtime\":983710923}]],\n"
    "[{\"name\":\"empty\",\"mode\":16877,\"mtime\":983710923}]]]\n";

QTreeWidgetItem* childByText(QTreeWidgetItem* node, const QString& text)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// The text the report list shows in a cell.
QString listText(const MainWindow& form, int row, int column)
{
    return form.reportList->model()->index(row, column).data().toString();
}

} // namespace

class MainWindowImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void openedScanIsANodeThatBrowsesAndReports();
    void badFileGivesAMessageBox();
    void openScanButton();

private:
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<MainWindow> m_form;
};

void MainWindowImportTest::init()
{
    m_fixture = std::make_unique<Fixture>();
    m_fixture->write("scan.json", exportText);
    MainWindowSources sources;
    sources.drives = [] { return QVector<DriveEntry>{}; };
    sources.memory = [] { return MemoryFigures{}; };
    sources.system = [] { return SystemFigures{"Linux", "6.1", "GenuineIntel", "Test CPU"}; };
    m_form = std::make_unique<MainWindow>(sources);
}

void MainWindowImportTest::cleanup()
{
    m_form.reset();
    m_fixture.reset();
}

void MainWindowImportTest::openedScanIsANodeThatBrowsesAndReports()
{
    QVERIFY(m_form->importScan(m_fixture->path("scan.json")));
    QTreeWidgetItem* root = m_form->folderTree->topLevelItem(0);
    QCOMPARE(root->childCount(), 1);
    QTreeWidgetItem* node = root->child(0);
    QCOMPARE(node->text(0), QString("scan.json: /srv/data/"));
    QCOMPARE(m_form->selectedNode(), node);
    QCOMPARE(m_form->selectedNodePath(), QByteArray("/srv/data/"));

    // Its top folder's report: sizes from the export, allocated with its 512-byte clusters.
    QCOMPARE(RowNames(m_form->reportRows()), (QStringList{"photos", "readme", "empty"}));
    QCOMPARE(listText(*m_form, 0, colActualSize), QString("488KB"));     // 500,000 bytes
    // 300,032 + 200,192 bytes in 512-byte clusters
    QCOMPARE(listText(*m_form, 0, colAllocatedSize), QString("489KB"));
    QCOMPARE(listText(*m_form, 0, colAttributes), QString("d"));
    QVERIFY(m_form->statusLine->simpleText().startsWith("3 items in /srv/data/; actual size 489KB"));

    // Its folders load into the tree from the export, and report like live ones.
    QCOMPARE(node->childCount(), 2);
    m_form->folderTree->setCurrentItem(childByText(node, "photos"));
    QCOMPARE(RowNames(m_form->reportRows()), (QStringList{"a.jpg", "2001"}));
    QCOMPARE(m_form->selectedNodePath(), QByteArray("/srv/data/photos/"));
    m_form->reportList->selectRow(1);
    m_form->openSelectedRow(); // drills into 2001
    QCOMPARE(m_form->selectedNodePath(), QByteArray("/srv/data/photos/2001/"));
    QCOMPARE(RowNames(m_form->reportRows()), QStringList{"b.jpg"});
    QVERIFY(m_form->statusLine->simpleText().startsWith("1 items in /srv/data/photos/2001/"));
}

void MainWindowImportTest::badFileGivesAMessageBox()
{
    m_fixture->write("bad.json", exportText.left(100));
    ModalDriver::Box seen;
    {
        ModalDriver driver({ModalDriver::answerBox(QMessageBox::Ok, &seen)});
        QVERIFY(!m_form->importScan(m_fixture->path("bad.json")));
        QVERIFY(driver.done());
    }
    QCOMPARE(seen.title, QString("Open Scan"));
    QVERIFY2(seen.text.contains("at byte 100: the file ends early"), qPrintable(seen.text));
    QCOMPARE(m_form->folderTree->topLevelItem(0)->childCount(), 0);
}

void MainWindowImportTest::openScanButton()
{
    QCOMPARE(m_form->openScanButton->toolTip(), QString("Open Scan"));
    QCOMPARE(m_form->openScanButton->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QVERIFY(m_form->openScanButton->x() > m_form->refreshButton->x());
    ModalDriver driver({ModalDriver::typeFileName(QFile::decodeName(m_fixture->path("scan.json")))});
    m_form->openScanButton->click();
    QVERIFY(driver.done());
    QCOMPARE(m_form->selectedNodeText(), QString("scan.json: /srv/data/"));
}

QTEST_MAIN(MainWindowImportTest)
#include "tst_mainwindowimport.moc"
