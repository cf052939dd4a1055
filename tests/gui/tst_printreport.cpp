/*
 * Tests the printed report from end to end: the command-line report tool writing PDFs, PrintReport
 * and PrintReportAs drawing onto QPdfWriter and QPrinter, and the LayoutPrintedReport layout that
 * both are checked against. Each PDF is read back by poppler's pdfinfo, pdftotext, pdftoppm and
 * pdffonts, run as separate processes through RunProgram. Expected page counts and cell positions
 * come from laying out the same rows on the same page size, so the checks follow the layout rather
 * than fixed numbers. Print dialogs and message boxes are answered by a ModalDriver, whose
 * handlers also record what a message box showed.
 */
#include "support/TestRows.h"
#include "ModalDriver.h"

#include "format/LocaleFormat.h"
#include "app/window/ReportExport.h"
#include "report/PrintLayout.h"
#include "report/gui/ReportPrinter.h"
#include "support/Fixture.h"
#include "support/ProcessRun.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <sys/resource.h>

#include <csignal>

namespace {

ProcessRun run(const QString& program, const QStringList& arguments)
{
    return RunProgram(program, arguments);
}

// Looks the tool up on PATH; a missing tool gives an empty path plus a warning, and initTestCase
// skips the whole class in that case.
QString tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty())
        qWarning("%s is missing: scripts/setup.sh installs poppler-utils", name);
    return path;
}

// Reads the count from pdfinfo's "Pages:" line; -1 when the line is absent, for instance when the
// tool failed or wrote nothing.
int pdfPageCount(const QString& pdf)
{
    const ProcessRun r = run(tool("pdfinfo"), {pdf});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(r.out));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of each page, as pdftotext reads it.
QStringList pdfPageTexts(const QString& pdf)
{
    // With "-" as the output file, pdftotext writes to standard output; -layout keeps the columns
    // apart so the header regex can match them in order.
    const ProcessRun r = run(tool("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QStringList pages = QString::fromUtf8(r.out).split(QLatin1Char('\f'));
    // Pages are split at form feeds, and the piece after the final one is blank; dropping it
    // leaves one entry per page, so counts can be compared with pdfinfo.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The layout the PDF writer's A4 sheets get, for rows whose texts do not matter.
PrintLayout a4Layout(int rows)
{
    // The writer on /dev/null is only a source of page size and font measure; zero margins match
    // the layout the sheet gets in the other tests.
    QPdfWriter writer(QStringLiteral("/dev/null"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Default-constructed rows are enough here, because only the number of rows decides how they
    // break into pages.
    ReportRows list(rows);
    return LayoutPrintedReport(list, DisplayUnit::kilobytes(), QString(), writer.width(), writer.height(), PrintMeasureFor(writer),
                               LocaleFormat(QLocale(QStringLiteral("en_US"))));
}

// Treats the first 10 cells of the page as its heading and each row as 8 cells, one per header
// column, the same indices cellsCutTheirTexts reads; for example 490 cells give (490 - 10) / 8 =
// 60 rows.
int rowsOnFirstPage(const PrintLayout& layout) { return static_cast<int>((layout.pages[0].size() - 10) / 8); }

// Only the name and the actual size vary; the other cells get fixed texts, so rows differ only
// where a test looks.
ReportRow row(const QString& name, const QString& actual)
{
    return TestRow(name.toUtf8(), DocumentImage,
                   {actual, QStringLiteral("4KB"), QStringLiteral("25%"), QStringLiteral("50.0%"), QString(),
                    QStringLiteral("1/2/2024 3:04:05 AM"), QStringLiteral("a")});
}

} // namespace

// QtTest runs these slots in declaration order, each data slot feeding the slot after it.
class PrintReportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pdfOfAFolder_data();
    void pdfOfAFolder();
    void letterPages();
    void namesAndDatesPrintAsWritten();
    void pagesArePackedAtTheFastestLevel();
    void pdfFailures_data();
    void pdfFailures();
    void cellsCutTheirTexts();
    void measureMatchesTheFont();
    void printButtonPrints();
    void printNeedsASelectedNode_data();
    void printNeedsASelectedNode();
    void printerRefusingIsReported();
    void failedPrintKeepsTheOldFile();
};

void PrintReportTest::initTestCase()
{
    // A single missing tool skips every test, since nearly all of them read a PDF back through one
    // of these three.
    for (const char* needed : {"pdftotext", "pdfinfo", "pdftoppm"})
        if (tool(needed).isEmpty())
            QSKIP(qPrintable(QStringLiteral("%1 is not installed: the PDF tests need poppler-utils "
                                            "(scripts/setup.sh installs it)")
                                 .arg(QLatin1String(needed))));
}

// The folder's report through `trovalix-report --pdf`: the pages the layout
// gives for the A4 sheet, every page with its header, every row once, in order.
void PrintReportTest::pdfOfAFolder_data()
{
    QTest::addColumn<int>("extraRows"); // rows beyond one full first page (negative: fewer)
    QTest::addColumn<int>("expectedPages");
    QTest::addColumn<int>("rowsOnLastPage");
    // A 200-row layout is sure to fill its first page, so its first page gives the most rows one
    // A4 page holds.
    const int full = rowsOnFirstPage(a4Layout(200));
    // With -full the row count is 0: an empty folder still prints one page, holding its header
    // only.
    QTest::newRow("empty folder") << -full << 1 << 0;
    QTest::newRow("one page") << -1 << 1 << full - 1;
    // the row that moves y past the limit leaves a page with its header only
    QTest::newRow("header-only last page") << 0 << 2 << 0;
    QTest::newRow("two rows over") << 2 << 2 << 2;
}

void PrintReportTest::pdfOfAFolder()
{
    QFETCH(int, extraRows);
    QFETCH(int, expectedPages);
    QFETCH(int, rowsOnLastPage);
    const int rows = rowsOnFirstPage(a4Layout(200)) + extraRows;
    // Checks the layout alone first, so a wrong page count is reported before the slower run of
    // the report tool.
    QCOMPARE(static_cast<int>(a4Layout(rows).pages.size()), expectedPages);

    Fixture fixture;
    fixture.mkdir("Data dir");
    // Four-digit, zero-padded names make name order equal numeric order, so the entry regex below
    // can count up from 0.
    for (int i = 0; i < rows; ++i)
        fixture.file("Data dir/entry" + QByteArray::number(i).rightJustified(4, '0'), 10);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    // The tool scans the folder itself and is sorted by name, ascending, to match the order that
    // entryNNNN is checked in.
    const ProcessRun r = run(QStringLiteral(TROVALIX_REPORT_PATH),
                      {QStringLiteral("--pdf"), pdf, QStringLiteral("--sort"), QStringLiteral("name"),
                       QStringLiteral("--ascending"), QFile::decodeName(fixture.path("Data dir"))});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QVERIFY(r.out.isEmpty()); // with --pdf, no CSV on standard output

    QCOMPARE(pdfPageCount(pdf), expectedPages);
    const QStringList pages = pdfPageTexts(pdf);
    QCOMPARE(pages.size(), expectedPages);
    // The title is the folder's path, with its trailing slash, in upper case.
    const QString title = QStringLiteral("TROVALIX REPORT OF ") + QFile::decodeName(fixture.path("Data dir/")).toUpper();
    const QRegularExpression entry(QStringLiteral("entry(\\d{4})"));
    int next = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QString& text = pages[p];
        QVERIFY2(text.contains(title), qPrintable(text.left(300)));
        // Each page's header ends with its own page number, counted from 1.
        QVERIFY(QRegularExpression(QStringLiteral("PAGE %1\\s*\\n").arg(p + 1)).match(text).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("NAME\\s+ACTUAL\\s+ALLOC\\s+EFFC\\s+SLICE\\s+VERS\\s+MODIFIED\\s+ATTR"))
                    .match(text)
                    .hasMatch());
        int onPage = 0;
        // Every row must be the next number in sequence, so a row that is missing, repeated or out
        // of order fails here rather than only in the total.
        for (auto it = entry.globalMatch(text); it.hasNext(); ++onPage)
            QCOMPARE(it.next().captured(1).toInt(), next++);
        if (p == pages.size() - 1)
            QCOMPARE(onPage, rowsOnLastPage);
    }
    // Across all pages each row appears exactly once.
    QCOMPARE(next, rows);
}

void PrintReportTest::letterPages()
{
    Fixture fixture;
    fixture.file("a", 1);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("letter.pdf"));
    // With --page-size Letter, pdfinfo reports the US Letter size of 612 x 792 points.
    const ProcessRun r = run(QStringLiteral(TROVALIX_REPORT_PATH),
                      {QStringLiteral("--page-size"), QStringLiteral("Letter"), QStringLiteral("--pdf"), pdf,
                       QFile::decodeName(fixture.root())});
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const ProcessRun info = run(tool("pdfinfo"), {pdf});
    QVERIFY2(info.out.contains("612 x 792 pts"), info.out.constData());
    QVERIFY(info.out.contains("Trovalix Report"));
}

// Names keep their letters (no "ff" or "fi" ligature glyphs, which read back
// as other characters), the font has the widths the layout was made for, and
// a long Modified text keeps its start.
void PrintReportTest::namesAndDatesPrintAsWritten()
{
    Fixture fixture;
    for (const char* name : {"libfftw3.so", "office.txt", "fluffier"}) {
        fixture.file(name, 1);
        fixture.touch(name, 1797128237); // 12/13/2026 2:17:17 AM in UTC
    }
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("names.pdf"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LANG alone decides the locale once LC_ALL is removed, and TZ=UTC fixes the time printed for
    // the touched files.
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    env.remove(QStringLiteral("LC_ALL"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    const ProcessRun r = RunProgram(QStringLiteral(TROVALIX_REPORT_PATH), {QStringLiteral("--pdf"), pdf, QFile::decodeName(fixture.root())}, env);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    const QString text = pdfPageTexts(pdf).join(QString());
    for (const char* name : {"libfftw3.so", "office.txt", "fluffier"})
        QVERIFY2(text.contains(QLatin1String(name)), qPrintable(text));
    // The same Modified text appears once for each of the three files, in full.
    QCOMPARE(text.count(QStringLiteral("12/13/2026 2:17:17 AM")), 3);
    // pdffonts names the embedded fonts, showing which face the layout's widths came from.
    const ProcessRun fonts = run(tool("pdffonts"), {pdf});
    QVERIFY2(fonts.out.contains("LiberationSans"), fonts.out.constData());
    QVERIFY2(!fonts.out.contains("DejaVu"), fonts.out.constData());
}

// The second byte of a zlib stream tells its level: 0x01 the fastest, 0x9c the
// default. A report's pages are packed at the fastest level; anything else
// packed by zlib, before or after, at the level it asks for.
void PrintReportTest::pagesArePackedAtTheFastestLevel()
{
    // Compresses 4096 bytes at the default level and returns the second header byte of the result;
    // -1 if zlib fails to start.
    auto levelByte = [] {
        const QByteArray data(4096, 'x');
        z_stream stream{};
        if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
            return -1;
        unsigned char out[64];
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        stream.avail_in = static_cast<uInt>(data.size());
        stream.next_out = out;
        stream.avail_out = sizeof out;
        deflate(&stream, Z_FINISH);
        deflateEnd(&stream);
        return int(out[1]);
    };
    // Checked both before and after printing, to show that printing leaves zlib's default level
    // alone for later callers.
    QCOMPARE(levelByte(), 0x9c);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    {
        QPdfWriter writer(&buffer);
        ReportRows rows;
        for (int i = 0; i < 100; ++i)
            rows.push_back(row(QStringLiteral("entry%1").arg(i), QStringLiteral("1KB")));
        QVERIFY(PrintReport(writer, rows, DisplayUnit::kilobytes(), QStringLiteral("/data/"),
                            LocaleFormat(QLocale(QStringLiteral("en_US")))));
    }
    int streams = 0;
    // Searches each "stream\n" marker in the PDF bytes; the occurrence inside "endstream" is the
    // one preceded by 'd', and it is skipped.
    for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at + 1)) {
        if (at > 0 && bytes[at - 1] == 'd') // "endstream"
            continue;
        // The stream's data starts right after the 7 characters of "stream\n".
        const qsizetype data = at + 7;
        // A data start of 'x' marks a zlib stream; its next byte must show the fastest level.
        if (data + 1 < bytes.size() && bytes[data] == 'x') {
            QCOMPARE(int(static_cast<unsigned char>(bytes[data + 1])), 0x01);
            ++streams;
        }
    }
    // At least two packed streams are required, so the test can't pass merely because nothing was
    // packed.
    QVERIFY(streams >= 2); // the pages and the font at least
    QCOMPARE(levelByte(), 0x9c);
}

void PrintReportTest::pdfFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("full disk") << QStringList{QStringLiteral("--pdf"), QStringLiteral("/dev/full"), QStringLiteral("/")}
                               << 1 << QStringLiteral("cannot write the PDF to '/dev/full': No space left on device");
    QTest::newRow("missing folder")
        << QStringList{QStringLiteral("--pdf"), QStringLiteral("/nonexistent-trovalix/r.pdf"), QStringLiteral("/")} << 1
        << QStringLiteral("No such file or directory");
    QTest::newRow("page size without pdf") << QStringList{QStringLiteral("--page-size"), QStringLiteral("A4"), QStringLiteral("/")}
                                           << 2 << QStringLiteral("give --pdf FILE too");
    QTest::newRow("unknown page size")
        << QStringList{QStringLiteral("--pdf"), QStringLiteral("x.pdf"), QStringLiteral("--page-size"), QStringLiteral("A3"),
                       QStringLiteral("/")}
        << 2 << QStringLiteral("unknown page size 'A3'");
}

void PrintReportTest::pdfFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // A folder of its own keeps the scan short.
    Fixture fixture;
    // Each data row gives "/" as the folder to scan; it is replaced by an empty fixture folder so
    // the tool has little to walk.
    arguments.last() = QFile::decodeName(fixture.root());
    const ProcessRun r = run(QStringLiteral(TROVALIX_REPORT_PATH), arguments);
    // Write failures end with exit code 1 and argument errors with 2, as the rows give them; the
    // message is matched as a substring of standard error.
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromLocal8Bit(r.err).contains(message), r.err.constData());
}

// A text wider than its cell is cut at the cell's edges: a long name (in
// Latin or in another script) stops at the actual-size column, and a wide
// right-aligned size does not run back into the name column. Checked on the
// rendered page: the PDF as pixels.
void PrintReportTest::cellsCutTheirTexts()
{
    const ReportRows rows{row(QString(80, QLatin1Char('W')), QStringLiteral("1KB")),
                          row(QStringLiteral("a"), QString(60, QLatin1Char('8')) + QStringLiteral("KB")),
                          row(QString(60, QChar(0x0416)), QStringLiteral("1KB"))};
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));
    const QByteArray pdf = PrintedReportPdf(rows, DisplayUnit::kilobytes(), QStringLiteral("/"), QPageSize(QPageSize::A4), format);
    QVERIFY(!pdf.isEmpty());
    QTemporaryDir out;
    QFile file(out.filePath(QStringLiteral("cut.pdf")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size());
    file.close();
    // 150 dpi: a pixel is 8 units of the 1200-dpi PDF writer.
    const ProcessRun r = run(tool("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), file.fileName(), out.filePath(QStringLiteral("page"))});
    QCOMPARE(r.exitCode, 0);
    const QImage page(out.filePath(QStringLiteral("page.png")));
    QVERIFY(!page.isNull());

    QPdfWriter writer(QStringLiteral("/dev/null"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // The same rows laid out on a zero-margin A4 writer give the cell positions in PDF units,
    // which the pixel checks convert.
    const PrintLayout layout =
        LayoutPrintedReport(rows, DisplayUnit::kilobytes(), QStringLiteral("/"), writer.width(), writer.height(), PrintMeasureFor(writer), format);
    const PrintPage& cells = layout.pages[0];
    // Cells 10 to 17 are the first row and 18 to 25 the second; index 0 in each row is the name, 1
    // the actual size.
    const PrintCell& longName = cells[10];
    const PrintCell& shortActual = cells[11];
    const PrintCell& shortName = cells[18];
    const PrintCell& wideActual = cells[19];
    const PrintCell& otherScriptName = cells[26];
    const PrintCell& otherScriptActual = cells[27];
    // The checks need a clear gap of 400 units, 50 pixels, between the cells, or a spill would
    // have nowhere to show.
    QVERIFY(shortActual.textX > shortActual.left + 400); // room to see a spill
    QVERIFY(wideActual.textX < wideActual.left - 400);   // would reach far into the name column

    // At 150 dpi a pixel covers 8 units: 1200 / 150 = 8.
    const auto px = [](int units) { return units / 8; };
    // Counts pixels darker than gray level 160 in the column range, within the line's band minus
    // its first and last pixel rows, which keeps lines drawn at the band's edges out of the count.
    const auto inkIn = [&](int left, int right, const PrintCell& line) {
        int ink = 0;
        for (int y = px(line.top) + 1; y < px(line.bottom) - 1; ++y)
            for (int x = px(left); x < px(right); ++x)
                ink += qGray(page.pixel(x, y)) < 160;
        return ink;
    };
    // The long name is drawn up to its cell's edge and no further.
    QVERIFY(inkIn(longName.right - 200, longName.right - 16, longName) > 0);
    QCOMPARE(inkIn(longName.right + 16, shortActual.textX - 16, longName), 0);
    QVERIFY(inkIn(otherScriptName.right - 200, otherScriptName.right - 16, otherScriptName) > 0);
    QCOMPARE(inkIn(otherScriptName.right + 16, otherScriptActual.textX - 16, otherScriptName), 0);
    // The wide size fills its own cell but leaves the name cell alone.
    QVERIFY(inkIn(wideActual.left + 16, wideActual.left + 200, wideActual) > 0);
    // A one-letter name leaves its cell empty after 200 units, so any ink there would be the wide
    // size running back into it.
    QCOMPARE(inkIn(shortName.left + 200, shortName.right - 16, shortName), 0);
}

// The layout's widths are the font's own, whether a text is summed from its
// letters or measured (other scripts, controls, the soft hyphen).
void PrintReportTest::measureMatchesTheFont()
{
    QPdfWriter writer(QStringLiteral("/dev/null"));
    const PrintTextMeasure measure = PrintMeasureFor(writer);
    const QStringList texts{QString(), QStringLiteral("f100000_ugpislaypzni.dat"), QStringLiteral("1,234,567KB"),
                            QStringLiteral("13 Mar 2011 07:06:40"), QStringLiteral("offline office ffi fl.doc"),
                            QStringLiteral("AVAWAY To Ty"), QStringLiteral("\u00c9mile \u00e9\u00df\u0131\u0142 "),
                            QStringLiteral("soft\u00adhyphen"), QStringLiteral("a\ttab"), QStringLiteral("\u65e5\u672c x"),
                            QStringLiteral("\u05e2\u05d1 abc"), QStringLiteral("n\u0308 combining")};
    // Both weights are checked, because the layout measures header and row texts in the two fonts.
    for (const bool bold : {false, true}) {
        const QFontMetrics metrics(PrintFont(bold), &writer);
        for (const QString& text : texts)
            QCOMPARE(measure.width(text, bold), metrics.horizontalAdvance(text));
    }
}

// The Print button's work through the print dialog, onto a printer that
// prints to a PDF file.
void PrintReportTest::printButtonPrints()
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("printed.pdf"));
    // The layout below is made from this printer's own width, height and measure, so its page
    // count can be compared with the printed PDF's.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(pdf);
    ReportRows rows;
    for (int i = 0; i < 150; ++i)
        rows.push_back(row(QStringLiteral("entry%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("1KB")));
    const LocaleFormat format(QLocale(QStringLiteral("en_US")));

    // The accept call is queued, so it runs once the print dialog's own event loop is going.
    ModalDriver driver({[](QWidget* w) { QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection); }});
    QVERIFY(PrintReportAs(nullptr, printer, rows, DisplayUnit::kilobytes(), QStringLiteral("/srv/Shared/"), format));
    QVERIFY(driver.done());
    QCOMPARE(driver.unexpected(), 0);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(printer.docName(), QStringLiteral("Trovalix Report"));

    const PrintLayout layout =
        LayoutPrintedReport(rows, DisplayUnit::kilobytes(), QString(), printer.width(), printer.height(), PrintMeasureFor(printer), format);
    QVERIFY(layout.pages.size() >= 2);
    // The printed file must have exactly the layout's page count, which is at least 2 for 150
    // rows.
    QCOMPARE(pdfPageCount(pdf), layout.pages.size());
    const QStringList pages = pdfPageTexts(pdf);
    QCOMPARE(pages.size(), layout.pages.size());
    QVERIFY(pages[0].contains(QStringLiteral("TROVALIX REPORT OF /SRV/SHARED/")));
    QVERIFY(pages[1].contains(QStringLiteral("PAGE 2")));
    // The last of the 150 rows, entry0149, is printed somewhere in the document.
    QVERIFY(pages.join(QString()).contains(QStringLiteral("entry0149")));
}

void PrintReportTest::printNeedsASelectedNode_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("nodeSelected");
    QTest::newRow("dialog cancelled") << false << true;
    QTest::newRow("no node selected") << true << false;
}

// A cancelled dialog, or a tree with no selected node, prints nothing and says nothing.
void PrintReportTest::printNeedsASelectedNode()
{
    QFETCH(bool, accept);
    QFETCH(bool, nodeSelected);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("none.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(pdf);
    ModalDriver driver({[accept](QWidget* w) {
        QMetaObject::invokeMethod(w, accept ? "accept" : "reject", Qt::QueuedConnection);
    }});
    // nullopt stands for a tree with no selected node; "/" is the selected node's path otherwise.
    const std::optional<QString> node = nodeSelected ? std::optional<QString>(QStringLiteral("/")) : std::nullopt;
    QVERIFY(!PrintReportAs(nullptr, printer, {row(QStringLiteral("a"), QStringLiteral("1KB"))}, DisplayUnit::kilobytes(), node,
                           LocaleFormat(QLocale(QStringLiteral("en_US")))));
    QVERIFY(driver.done());
    QCOMPARE(driver.unexpected(), 0); // no message either
    // Neither case creates the output file.
    QVERIFY(!QFile::exists(pdf));
}

// A printer that cannot start the job (here: its output file cannot be
// created) is not passed over in silence.
void PrintReportTest::printerRefusingIsReported()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(QStringLiteral("/nonexistent-trovalix/out.pdf"));
    ModalDriver::Box box;
    // The second handler answers the error box with Ok and records its title, text, icon and
    // cursor state in box.
    ModalDriver driver({[](QWidget* w) { QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection); },
                        ModalDriver::answerBox(QMessageBox::Ok, &box)});
    QVERIFY(!PrintReportAs(nullptr, printer, {row(QStringLiteral("a"), QStringLiteral("1KB"))}, DisplayUnit::kilobytes(), QStringLiteral("/"),
                           LocaleFormat(QLocale(QStringLiteral("en_US")))));
    QVERIFY(driver.done());
    QCOMPARE(box.title, QStringLiteral("Trovalix"));
    QCOMPARE(box.text, QStringLiteral("The report could not be printed."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    // The busy cursor is already gone when the error box appears.
    QVERIFY(!box.busyCursor);
}

// Printing to a PDF file that cannot be written whole (a file size limit here,
// as a full disk would) leaves the file that was there as it was.
void PrintReportTest::failedPrintKeepsTheOldFile()
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("old.pdf"));
    // The old file is 3000 bytes, under the 4000-byte limit below, while 300 rows make a PDF that
    // can't fit under it.
    const QByteArray old(3000, 'o');
    {
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(pdf);
    ReportRows rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back(row(QStringLiteral("entry%1").arg(i), QStringLiteral("1KB")));
    ModalDriver::Box box;
    ModalDriver driver({[](QWidget* w) { QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection); },
                        ModalDriver::answerBox(QMessageBox::Ok, &box)});
    struct rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with it ignored
    // the write fails instead, and the printer sees an error.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so setrlimit can raise it back to the saved value
    // afterwards.
    small.rlim_cur = 4000;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool printed = PrintReportAs(nullptr, printer, rows, DisplayUnit::kilobytes(), QStringLiteral("/"), LocaleFormat(QLocale(QStringLiteral("en_US"))));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler are restored before any QVERIFY, since a failing check returns at
    // once and would leave them in place for later tests.
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!printed);
    QVERIFY(driver.done());
    QCOMPARE(box.text, QStringLiteral("The report could not be printed."));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // Exactly one file is left in the folder, hidden ones included, so no partly written copy
    // stays beside the old file.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // The printer still points at the original path after the failure.
    QCOMPARE(printer.outputFileName(), pdf);
}

QTEST_MAIN(PrintReportTest)
#include "tst_printreport.moc"
