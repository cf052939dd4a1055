/*
 * Checks how trovalix-report finds and starts trovalix-report-pictures. PictureProgramCandidates
 * is expected to give two paths: one beside the command, then one built from the command's folder
 * and a relative or absolute path for where the program is installed. A copy of the command, alone
 * in its own folder, must report the missing program from the parsed options alone, before it
 * opens the folder or the import. A helper that exists but cannot be run must give its own
 * message. No test may leave an output file behind.
 */
#include "app/cli/PictureProgram.h"
#include "support/Fixture.h"
#include "support/ProcessRun.h"

#include <QFile>
#include <QTest>

// trovalix-report draws nothing itself: a chart or a PDF is drawn by
// trovalix-report-pictures, which it becomes before it scans anything.
class PictureProgramTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void candidates_data();
    void candidates();
    void loneCommand_data();
    void loneCommand();
    void programNotRunnable();

private:
    Fixture fixture;
    QString lone; // a copy of trovalix-report in a folder of its own
    QString at(const QByteArray& relative) const { return QFile::decodeName(fixture.path(relative)); }
};

void PictureProgramTest::initTestCase()
{
    fixture.mkdir("alone");
    fixture.mkdir("data");
    fixture.file("data/a", 5000);
    fixture.mkdir("out");
    lone = at("alone/trovalix-report");
    // The copy has nothing next to it, so the candidate beside it does not exist.
    QVERIFY(QFile::copy(QStringLiteral(TROVALIX_REPORT_PATH), lone));
    // The owner's execute bit is set so that the copy can be run.
    QVERIFY(QFile::setPermissions(lone, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void PictureProgramTest::candidates_data()
{
    QTest::addColumn<QByteArray>("exe");
    QTest::addColumn<QByteArray>("fromBin");
    QTest::addColumn<QByteArray>("installed");

    // A relative path is resolved from the command's folder: /usr/bin plus ../libexec/trovalix
    // gives /usr/libexec/trovalix.
    QTest::newRow("usr") << QByteArray("/usr/bin/trovalix-report") << QByteArray("../libexec/trovalix")
                         << QByteArray("/usr/libexec/trovalix/trovalix-report-pictures");
    // A "./" segment in the path is dropped from the result.
    QTest::newRow("multiarch") << QByteArray("/opt/t/bin/trovalix-report") << QByteArray("../lib/x86_64-linux-gnu/./trovalix")
                               << QByteArray("/opt/t/lib/x86_64-linux-gnu/trovalix/trovalix-report-pictures");
    // An absolute path replaces the command's folder, and its trailing slash does not double up.
    QTest::newRow("absolute") << QByteArray("/usr/bin/trovalix-report") << QByteArray("/srv/tools/")
                              << QByteArray("/srv/tools/trovalix-report-pictures");
    // From /bin, the second ".." cannot climb above the root and stays there, giving /libexec.
    QTest::newRow("above the root") << QByteArray("/bin/trovalix-report") << QByteArray("../../libexec")
                                    << QByteArray("/libexec/trovalix-report-pictures");
}

void PictureProgramTest::candidates()
{
    QFETCH(QByteArray, exe);
    QFETCH(QByteArray, fromBin);
    QFETCH(QByteArray, installed);
    // Keeps everything up to and including the last slash of exe, e.g. "/usr/bin/", so the
    // expected first candidate is /usr/bin/trovalix-report-pictures.
    const QByteArray beside = exe.left(exe.lastIndexOf('/') + 1) + "trovalix-report-pictures";
    // The order matters: the path beside the command comes first.
    QCOMPARE(PictureProgramCandidates(exe, fromBin), (QList<QByteArray>{beside, installed}));
}

void PictureProgramTest::loneCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("missing"); // says that the picture program is missing

    const QString pdf = at("out/r.pdf"), png = at("out/r.png"), data = at("data"), nowhere = at("nowhere");
    // Decided from the parsed options, before the folder is opened: a folder
    // that does not exist is not what the message is about.
    QTest::newRow("pdf") << QStringList{"--pdf", pdf, nowhere} << 1 << true;
    // The "=" form of the options must be recognised as well as the separate form.
    QTest::newRow("pdf=") << QStringList{"--megabytes", "--pdf=" + pdf, data} << 1 << true;
    QTest::newRow("bar") << QStringList{"--chart", "bar", "--png", png, data} << 1 << true;
    QTest::newRow("disk=") << QStringList{"--chart=disk", "--png=" + png, nowhere} << 1 << true;
    // An import that needs a picture fails the same way, and the missing json is never opened.
    QTest::newRow("import") << QStringList{"--import", at("nowhere.json"), "--pdf", pdf} << 1 << true;
    // What needs no picture stays with the command.
    QTest::newRow("csv") << QStringList{data} << 0 << false;
    // A chart with no file to draw it to is a usage error (exit 2), not the missing-program
    // message.
    QTest::newRow("usage") << QStringList{"--chart", "bar", data} << 2 << false;
}

void PictureProgramTest::loneCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, missing);

    const ProcessRun run = RunProgram(lone, arguments);
    QVERIFY2(run.exitCode == exitCode, run.err.constData());
    // The message must name the path beside the copy first; the installed path that follows is not
    // checked.
    QCOMPARE(run.err.contains("trovalix-report-pictures, which draws pictures and PDFs, is missing: neither '"
                              + fixture.path("alone/trovalix-report-pictures") + "' nor '"),
             missing);
    if (missing) {
        // The folder or import named "nowhere" must not be mentioned, which shows the check runs
        // before it is opened.
        QVERIFY2(!run.err.contains("nowhere"), run.err.constData());
        // The missing program gives exactly one line on stderr.
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.out.isEmpty());
    }
    // Checked for every row, so no case may create either output file.
    QVERIFY(!QFile::exists(at("out/r.pdf")));
    QVERIFY(!QFile::exists(at("out/r.png")));
}

void PictureProgramTest::programNotRunnable()
{
    Fixture fx;
    fx.mkdir("bin");
    const QString command = QFile::decodeName(fx.path("bin/trovalix-report"));
    QVERIFY(QFile::copy(lone, command));
    // A plain text file with mode 0644 exists beside the command, so it is the candidate chosen,
    // but it cannot be executed.
    fx.write("bin/trovalix-report-pictures", "not a program");
    fx.chmod("bin/trovalix-report-pictures", 0644);

    // A new folder is used because this one needs a pictures file beside the command, which the
    // shared "alone" folder must not have.
    const ProcessRun run = RunProgram(command, {"--pdf", at("out/r.pdf"), at("data")});
    QCOMPARE(run.exitCode, 1);
    // Only the start of the message is fixed; the reason the system gives for the failure follows
    // the colon.
    QVERIFY2(run.err.startsWith("trovalix-report: cannot run '" + fx.path("bin/trovalix-report-pictures")
                                + "', which draws pictures and PDFs: "),
             run.err.constData());
    QVERIFY(!QFile::exists(at("out/r.pdf")));
}

QTEST_GUILESS_MAIN(PictureProgramTest)
#include "tst_pictureprogram.moc"
