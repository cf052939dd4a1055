/*
 * Parses the window program's arguments without an application object and decides whether the
 * program ends before a window opens. HandleWindowCommandLine acts on the parse in order of
 * precedence: an error prints the message and the usage and returns 2, --help or --version print
 * and return 0, and a PATH must resolve to a folder or 1 is returned. Paths travel as raw bytes
 * inside Latin-1 strings.
 */
#include "app/window/WindowCommandLine.h"

#include "app/ProgramVersion.h"

#include <QCommandLineParser>
#include <QStringList>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const programName = "trovalix";

// Messages go to standard error with the program name in front, e.g. "trovalix: the PATH is
// empty", converted to the locale's encoding.
void printError(const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", programName, text.toLocal8Bit().constData());
}

} // namespace

QString WindowCommandUsage()
{
    return QStringLiteral(
        "Usage: trovalix [OPTIONS] [PATH]\n"
        "Shows how disk space is used by files and folders. With PATH, the window\n"
        "starts with that folder selected in the tree and scanned.\n"
        "\n"
        "Options:\n"
        "  --import FILE           open the scan export FILE (JSON as trovalix-report\n"
        "                          --export, ncdu -o or gdu -o write it; plain or .gz)\n"
        "                          as a node under My Computer; may be repeated\n"
        "  -h, --help              show this help\n"
        "  --version               show the program's version\n");
}

WindowCommandLine ParseWindowCommandLine(int argc, const char* const* argv)
{
    WindowCommandLine line;
    // Latin-1 gives each byte its own character: PATH comes back byte for byte.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLatin1(argv[i]);

    QCommandLineParser parser;
    // Short options may be run together: "-hx" is read as -h and -x, so an unknown letter is
    // reported on its own.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption import(QStringLiteral("import"), QString(), QStringLiteral("FILE"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(import);
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // A one-letter unknown name was written with one dash and a longer one with two; its
        // Latin-1 bytes are decoded from the locale for the message.
        line.error = unknown.isEmpty()
                         ? parser.errorText()
                         : QStringLiteral("unknown option '%1%2'")
                               .arg(unknown.front().size() == 1 ? "-" : "--",
                                    QString::fromLocal8Bit(unknown.front().toLatin1()));
        return line;
    }
    line.help = parser.isSet(help);
    line.version = parser.isSet(version);
    // The --import values are checked before help and version, so an empty FILE is reported even
    // alongside --help.
    for (const QString& file : parser.values(import)) {
        if (file.isEmpty()) {
            line.error = QStringLiteral("the export file name is empty");
            return line;
        }
        line.imports << file.toLatin1();
    }
    const QStringList positional = parser.positionalArguments();
    // With --help or --version, extra or empty positional arguments are not errors.
    if (line.help || line.version)
        return line;
    if (positional.size() > 1)
        line.error = QStringLiteral("only one PATH can be given");
    else if (positional.size() == 1 && positional.front().isEmpty())
        line.error = QStringLiteral("the PATH is empty");
    else if (positional.size() == 1)
        line.path = positional.front().toLatin1();
    return line;
}

std::optional<int> HandleWindowCommandLine(const WindowCommandLine& line, QByteArray& folder)
{
    // folder is cleared first, so it is empty on every return except a valid PATH.
    folder.clear();
    if (!line.error.isEmpty()) {
        printError(line.error);
        std::fputs(WindowCommandUsage().toLocal8Bit().constData(), stderr);
        return 2;
    }
    if (line.help) {
        std::fputs(WindowCommandUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (line.version) {
        std::printf("%s %s\n", programName, ProgramVersion());
        return 0;
    }
    if (line.path.isEmpty())
        return std::nullopt;
    const QString shown = QString::fromLocal8Bit(line.path);
    // The kernel resolves the path (links, "..", the current folder), so that
    // the tree shows the folder where it really is.
    char* resolved = ::realpath(line.path.constData(), nullptr);
    if (!resolved) {
        printError(QStringLiteral("cannot open '%1': %2").arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }
    folder = resolved;
    std::free(resolved);
    struct stat st {};
    // realpath also succeeds for a file, so stat must confirm a directory; on failure folder is
    // emptied again.
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        printError(QStringLiteral("'%1' is not a folder").arg(shown));
        folder.clear();
        return 1;
    }
    // The slash is added to every folder except "/" itself, which realpath returns already ending
    // in one.
    if (!folder.endsWith('/'))
        folder += '/';
    return std::nullopt;
}
