/*
 * Checks TerminalText on table rows: printable text, accented and CJK letters included, comes back
 * unchanged, while each control character, escape sequences among them, is rewritten as a
 * backslash, an x and two lowercase hex digits, so it is shown rather than acted on.
 */
#include "app/cli/TerminalText.h"

#include <QTest>

class TerminalTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void escapesControls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("Documents é ü 日本") << QStringLiteral("Documents é ü 日本");
        QTest::newRow("title") << QStringLiteral("\x1b]0;TITLE\a") << QStringLiteral("\\x1b]0;TITLE\\x07");
        QTest::newRow("clear") << QStringLiteral("a\x1b[2Jb") << QStringLiteral("a\\x1b[2Jb");
        QTest::newRow("line ends") << QStringLiteral("x\r\n\ty") << QStringLiteral("x\\x0d\\x0a\\x09y");
        QTest::newRow("nul") << QString(QChar(0)) << QStringLiteral("\\x00");
        QTest::newRow("del") << QStringLiteral("\x7f") << QStringLiteral("\\x7f");
        // 0x9b and 0x85 lie past ASCII in the C1 range and take the same two-digit escape as the
        // ASCII controls.
        QTest::newRow("c1") << QString(QChar(0x9b)) + QStringLiteral("2J") + QChar(0x85) << QStringLiteral("\\x9b2J\\x85");
        QTest::newRow("edges kept") << QString(QChar(0x1f)) + QChar(0x20) + QChar(0x7e) + QChar(0xa0)
                                    << QStringLiteral("\\x1f ~") + QChar(0xa0);
    }
    void escapesControls()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(TerminalText(text), shown);
    }
};

QTEST_GUILESS_MAIN(TerminalTextTest)
#include "tst_terminaltext.moc"
