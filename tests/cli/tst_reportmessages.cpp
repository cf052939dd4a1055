#include "support/Fixture.h"
#include "support/ProcessRun.h"

#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// trovalix-report with standard error on a terminal 120 columns wide (a
// pseudo-terminal) and standard output on a pipe: what each received, and
// how it ended.
struct TerminalRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray terminal;
};

TerminalRun RunOnTerminal(const QStringList& arguments)
{
    TerminalRun run;
    struct winsize size {};
    size.ws_col = 120;
    size.ws_row = 24;
    int master = -1, slave = -1;
    int out[2];
    if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0 || ::pipe(out) != 0)
        return run;
    std::vector<std::string> args{TROVALIX_REPORT_PATH};
    for (const QString& argument : arguments)
        args.push_back(QFile::encodeName(argument).toStdString());
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int none = ::open("/dev/null", O_RDONLY);
        ::dup2(none, STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        ::close(master);
        ::close(out[0]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(slave);
    ::close(out[1]);
    // The terminal's end reads EIO once the program has closed its side.
    struct pollfd fds[2] = {{master, POLLIN, 0}, {out[0], POLLIN, 0}};
    QByteArray* into[2] = {&run.terminal, &run.out};
    int open = 2;
    while (open > 0 && ::poll(fds, 2, 120000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, n);
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    return run;
}

} // namespace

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

    // On a terminal the progress line tells the entry reached and what was
    // counted, then goes; the report itself is what it is on a pipe, where no
    // progress is shown at all.
    void progressOnTerminalOnly()
    {
        Fixture fx;
        for (int f = 0; f < 3; ++f) {
            const QByteArray folder = "folder" + QByteArray::number(f);
            fx.mkdir(folder);
            for (int i = 0; i < 20; ++i)
                fx.file(folder + "/" + QByteArray::number(i), 1000 * i);
        }
        fx.file("top", 5000);
        const QStringList arguments{QFile::decodeName(fx.root())};
        const ProcessRun piped = RunProgram(TROVALIX_REPORT_PATH, arguments);
        QCOMPARE(piped.exitCode, 0);
        QVERIFY(!piped.err.contains("Scanning"));
        QVERIFY(!piped.err.contains('\r'));

        const TerminalRun shown = RunOnTerminal(arguments);
        QCOMPARE(shown.exitCode, piped.exitCode);
        QCOMPARE(shown.out, piped.out);
        const QString terminal = QString::fromUtf8(shown.terminal);
        // Each state of the line starts at the line's start and clears its rest.
        static const QRegularExpression line(QStringLiteral(
            "\\rScanning (items in )?[^\\r]* \u2014 [0-9,]+ items?, [0-9.,]+ (B|KB|MB), [0-9]+:[0-5][0-9]\\x1b\\[K"));
        QVERIFY2(line.match(terminal).hasMatch(), qPrintable(terminal));
        // The line goes before the summary; the summary is the one on a pipe.
        const qsizetype cleared = shown.terminal.lastIndexOf("\r\x1b[K");
        QVERIFY(cleared >= 0);
        QCOMPARE(shown.terminal.mid(cleared + 4).replace("\r\n", "\n"), piped.err);
    }
};

QTEST_GUILESS_MAIN(ReportMessagesTest)
#include "tst_reportmessages.moc"
