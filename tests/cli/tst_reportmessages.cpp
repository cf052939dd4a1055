#include "support/Fixture.h"
#include "support/ProcessRun.h"

#include <QTest>

// What trovalix-report prints on standard error names files and folders; their
// control characters must reach a terminal as text, never as commands.
class ReportMessagesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controlCharactersEscaped()
    {
        Fixture fx;
        const QByteArray title = "\x1b]0;TITLE\a";
        const QByteArray clear = "x\x1b[2J\xc2\x9b"; // ESC and the C1 CSI
        fx.mkdir(title);
        fx.write(title + "/" + clear, "1");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LANG", "en_US.UTF-8");
        env.remove("LC_ALL");
        ProcessRun run = RunProgram(TROVALIX_REPORT_PATH, {QFile::decodeName(fx.path(title))}, env);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains("\\x1b]0;TITLE\\x07"), run.err.constData());
        QVERIFY(!run.err.contains('\x1b'));
        QVERIFY(!run.err.contains('\a'));
        // The CSV keeps the name's exact bytes.
        QVERIFY(run.out.contains("\"" + clear + "\""));

        run = RunProgram(TROVALIX_REPORT_PATH, {QFile::decodeName(fx.path(title + "/" + clear))}, env);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("x\\x1b[2J\\x9b"), run.err.constData());
        QVERIFY(!run.err.contains('\x1b'));
    }
};

QTEST_GUILESS_MAIN(ReportMessagesTest)
#include "tst_reportmessages.moc"
