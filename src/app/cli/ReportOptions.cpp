// The options of trovalix-report: one table row per option (its names, the
// name of its value, its help text and what it sets), read by the parser and
// by the usage text alike. To add an option, add a row.

#include "app/cli/ReportOptions.h"
#include "app/cli/CompareCommand.h"
#include "app/cli/TreeCommands.h"
#include "report/FileBytes.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Sets what an option asks for from its value (empty for a flag); returns the
// reason when the value is bad.
using ApplyOption = std::function<QString(ReportCommandOptions&, const QByteArray& value)>;

// One option as both the parser and the usage text see it; a row with two names, such as h and
// help, is the same option under either.
struct OptionRow {
    // Written without dashes; a one-letter name is given with one dash, any other with two.
    QStringList names;   // "o", "output"
    // Empty makes the option a flag, and giving it a value, as in --megabytes=x, is a usage error.
    QString valueName;   // empty: a flag
    QString help;        // lines of the usage text, "\n" between them
    // Called once per occurrence in command-line order, so where it assigns a field a later
    // occurrence overwrites an earlier one.
    ApplyOption apply;
};

// Turns argument bytes into text for messages with the locale's encoding.
QString shown(const QByteArray& bytes)
{
    return QString::fromLocal8Bit(bytes);
}

// Accepts a column's name or its index as plain digits: "allocated" and "2" both give 2, while
// "02" and "8" give nullopt. The caller lowercases the text first.
std::optional<int> sortColumnFromText(const QByteArray& text)
{
    static const char* const names[] = {"name",  "actual",  "allocated", "efficiency",
                                        "slice", "version", "modified",  "attributes"};
    // The bound matches the eight names, and the index found is the number stored in sort.column.
    for (int i = 0; i < 8; ++i)
        if (text == names[i] || text == QByteArray::number(i))
            return i;
    return std::nullopt;
}

// Exact lowercase words only; the caller lowercases, so "Pie" works too. ChartKind::none cannot be
// asked for.
std::optional<ChartKind> chartKindFromText(const QByteArray& text)
{
    if (text == "bar")
        return ChartKind::bar;
    if (text == "pie")
        return ChartKind::pie;
    if (text == "disk")
        return ChartKind::disk;
    if (text == "treemap")
        return ChartKind::treemap;
    return std::nullopt;
}

// "WxH", each side 1 to 10000 pixels.
std::optional<QSize> chartSizeFromText(const QByteArray& text)
{
    // Lowercasing lets "800X600" work. "800x600" splits into "800" and "600"; "800" alone or
    // "8x6x1" give a count other than two and are refused.
    const QList<QByteArray> sides = text.toLower().split('x');
    if (sides.size() != 2)
        return std::nullopt;
    bool widthOk = false, heightOk = false;
    const int width = sides[0].toInt(&widthOk);
    const int height = sides[1].toInt(&heightOk);
    // An empty side fails toInt, so "x600" is refused as well as zero, negative or oversized
    // sides.
    if (!widthOk || !heightOk || width < 1 || height < 1 || width > 10000 || height > 10000)
        return std::nullopt;
    return QSize(width, height);
}

// Builds an ApplyOption that sets one bool of the options to true and ignores the value; nothing
// in the table sets such a flag back to false.
ApplyOption setFlag(bool ReportCommandOptions::*flag)
{
    return [flag](ReportCommandOptions& o, const QByteArray&) {
        o.*flag = true;
        return QString();
    };
}

// The same for a bool inside the nested scan options.
ApplyOption setScanFlag(bool ScanOptions::*flag)
{
    return [flag](ReportCommandOptions& o, const QByteArray&) {
        o.scan.*flag = true;
        return QString();
    };
}

// A file name that may not be empty.
ApplyOption setFileName(QByteArray ReportCommandOptions::*file, const char* what)
{
    // `what` names the file in the message, e.g. "the PDF file name is empty" for --pdf=; each
    // caller passes a string literal, which outlives the captured pointer.
    return [file, what](ReportCommandOptions& o, const QByteArray& value) {
        if (value.isEmpty())
            return QStringLiteral("the %1 file name is empty").arg(QLatin1String(what));
        o.*file = value;
        return QString();
    };
}

// Built once, on first use, as a function-local static and never changed; findOption and the usage
// text both walk it, so the row order is the order of the help.
const std::vector<OptionRow>& optionTable()
{
    static const std::vector<OptionRow> rows{
        {{"files-folder"}, {}, "sum the folder's own files into one \"(Files)\" row", setScanFlag(&ScanOptions::filesFolder)},
        {{"free-space"}, {}, "add a \"(Free Space)\" row when PATH is a file system's root",
         setScanFlag(&ScanOptions::freeSpace)},
        {{"version-info"}, {}, "fill the Version column of files with the product\nversion of Windows programs and libraries",
         setScanFlag(&ScanOptions::versionInfo)},
        {{"megabytes"}, {}, "sizes in MB instead of KB", setFlag(&ReportCommandOptions::megabytes)},
        {{"sort"}, "COLUMN", "name, actual, allocated, efficiency, slice, version,\nmodified, attributes, or 0-7 (default: allocated)",
         [](ReportCommandOptions& o, const QByteArray& value) {
             // Lowercased only for the lookup; the message shows the value as it was typed.
             const std::optional<int> column = sortColumnFromText(value.toLower());
             if (!column)
                 return QStringLiteral("unknown sort column '%1'").arg(shown(value));
             o.sort.column = *column;
             return QString();
         }},
        {{"ascending"}, {}, "sort in ascending order",
         [](ReportCommandOptions& o, const QByteArray&) {
             // --ascending and --descending write the same field, so whichever comes last wins.
             o.sort.ascending = true;
             return QString();
         }},
        {{"descending"}, {}, "sort in descending order (the default)",
         [](ReportCommandOptions& o, const QByteArray&) {
             o.sort.ascending = false;
             return QString();
         }},
        {{"cluster-size"}, "BYTES", "allocation unit to assume instead of the file system's",
         [](ReportCommandOptions& o, const QByteArray& value) {
             bool ok = false;
             const qulonglong bytes = value.toULongLong(&ok);
             // toULongLong refuses signs and non-digits, while "0" parses fine and so is refused
             // on its own.
             if (!ok || bytes == 0)
                 return QStringLiteral("bad cluster size '%1': a positive number of bytes is needed").arg(shown(value));
             o.clusterSize = bytes;
             return QString();
         }},
        {{"threads"}, "N", "threads that walk the sub-folders (default: one per\ncore, more while they wait on the disk, one on a\nrotating disk)",
         [](ReportCommandOptions& o, const QByteArray& value) {
             bool ok = false;
             const int threads = value.toInt(&ok);
             // Without this option the count stays unset and the default the help text describes
             // applies.
             if (!ok || threads < 1 || threads > 1024)
                 return QStringLiteral("bad thread count '%1': a number from 1 to 1024 is needed").arg(shown(value));
             o.threads = threads;
             return QString();
         }},
        {{"o", "output"}, "FILE", "write the report to FILE instead of standard output",
         setFileName(&ReportCommandOptions::outputFile, "output")},
        {{"chart"}, "bar|pie|disk|treemap",
         "write a chart as a PNG picture instead of the report:\nthe Chart page's bar or pie chart of the report,\n"
         "the disk summary chart of PATH's file system, or the\ntreemap of the whole tree under PATH (800x600)",
         [](ReportCommandOptions& o, const QByteArray& value) {
             // Lowercased for the lookup, so "Treemap" is accepted.
             const std::optional<ChartKind> kind = chartKindFromText(value.toLower());
             if (!kind)
                 return QStringLiteral("unknown chart '%1': bar, pie, disk or treemap").arg(shown(value));
             o.chart = *kind;
             return QString();
         }},
        {{"png"}, "FILE", "the PNG file the chart is written to (needed by --chart)",
         setFileName(&ReportCommandOptions::pngFile, "PNG")},
        {{"size"}, "WxH",
         "the chart's width and, for the pie, its height in\npixels (default 367x326); the bar chart is as tall as\n"
         "its bars make it",
         [](ReportCommandOptions& o, const QByteArray& value) {
             const std::optional<QSize> size = chartSizeFromText(value);
             if (!size)
                 return QStringLiteral("bad chart size '%1': WIDTHxHEIGHT in pixels, each 1 to 10000").arg(shown(value));
             o.chartSize = *size;
             // The flag is kept apart from the size so that combinationError can tell a given
             // --size from the default, to refuse it without --chart or with the disk chart.
             o.chartSizeGiven = true;
             return QString();
         }},
        {{"pdf"}, "FILE", "write the printed report to FILE as PDF (the CSV is\nthen written only with --output)",
         setFileName(&ReportCommandOptions::pdfFile, "PDF")},
        {{"page-size"}, "SIZE", "the PDF's sheets: A4 (the default) or Letter",
         [](ReportCommandOptions& o, const QByteArray& value) {
             const QByteArray size = value.toLower();
             if (size != "a4" && size != "letter")
                 return QStringLiteral("unknown page size '%1': A4 or Letter").arg(shown(value));
             // Any other text was refused above, so only "letter" picks Letter sheets;
             // pageSizeGiven lets combinationError refuse --page-size without --pdf.
             o.letterPages = size == "letter";
             o.pageSizeGiven = true;
             return QString();
         }},
        {{"import"}, "FILE",
         "report a folder of a scan export (JSON, plain or .gz;\n- reads standard input) instead of scanning PATH",
         setFileName(&ReportCommandOptions::importFile, "export")},
        {{"compare"}, "OLD",
         "compare the scan export OLD (plain or .gz; - reads\nstandard input) with the export NEW or the folder\n"
         "PATH as it is now (default: the folder OLD holds),\nentry by entry, instead of the report",
         setFileName(&ReportCommandOptions::compareFile, "export")},
        {{"folder"}, "SUBPATH", "the folder of the export to report, or to compare on\nboth sides (default: the top)",
         [](ReportCommandOptions& o, const QByteArray& value) {
             // Even an empty SUBPATH is stored; importFolderGiven records that --folder was given
             // at all.
             o.importFolder = value;
             o.importFolderGiven = true;
             return QString();
         }},
        {{"export"}, "FILE",
         "also write the whole tree under PATH to FILE as a scan\nexport (- for standard output; the CSV is then\n"
         "written only with --output)",
         setFileName(&ReportCommandOptions::exportFile, "export")},
        {{"largest"}, "N", "write the N largest files under PATH as CSV instead of\nthe report (1 to 1000000)",
         [](ReportCommandOptions& o, const QByteArray& value) {
             bool ok = false;
             const int count = value.toInt(&ok);
             if (!ok || count < 1 || count > 1000000)
                 return QStringLiteral("bad count '%1': a number from 1 to 1000000 is needed").arg(shown(value));
             o.largest = count;
             return QString();
         }},
        {{"types"}, {}, "write the space each type of file takes under PATH as\nCSV instead of the report",
         setFlag(&ReportCommandOptions::types)},
        {{"exclude"}, "PATTERN",
         "leave out what PATTERN matches (gitignore syntax: *, ?,\n[...], ** across folders, a final / for folders only,\n"
         "a leading / from PATH down, ! to let in again);\nrepeatable, the last match decides",
         [](ReportCommandOptions& o, const QByteArray& value) {
             if (value.isEmpty())
                 return QStringLiteral("the exclude pattern is empty");
             // Patterns and pattern files share one list in command-line order; false marks a
             // single pattern, true a file of patterns.
             o.excludes.push_back({false, value});
             return QString();
         }},
        {{"exclude-from"}, "FILE",
         "leave out what the patterns in FILE match, one a line\n(blank lines and lines starting with # skipped)",
         [](ReportCommandOptions& o, const QByteArray& value) {
             if (value.isEmpty())
                 return QStringLiteral("the exclude file name is empty");
             // Same list as --exclude, so the two kinds stay in the order they were given.
             o.excludes.push_back({true, value});
             return QString();
         }},
        {{"exclude-caches"}, {}, "leave out folders that hold a valid CACHEDIR.TAG",
         setFlag(&ReportCommandOptions::excludeCaches)},
        {{"h", "help"}, {}, "show this help", setFlag(&ReportCommandOptions::help)},
        {{"version"}, {}, "show the program's version", setFlag(&ReportCommandOptions::version)},
    };
    return rows;
}

// Returns the first row that lists `name`, or null when none does; every occurrence of an option
// is looked up this way.
const OptionRow* findOption(const QString& name)
{
    for (const OptionRow& row : optionTable())
        if (row.names.contains(name))
            return &row;
    return nullptr;
}

// "-o" for a one-letter name, "--output" otherwise.
QString dashed(const QString& name)
{
    // Used for the usage text and for naming an unknown option; an empty name gets two dashes.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// What the options say together: the combinations that make no sense.
QString combinationError(const ReportCommandOptions& o)
{
    // Compare's own rules are checked first, so their message wins over any later clash on the
    // same command line.
    if (const QString compare = CompareOptionsError(o); !compare.isEmpty())
        return compare;
    // --png or --size without --chart would have nothing to apply to.
    if (o.chart == ChartKind::none && (!o.pngFile.isEmpty() || o.chartSizeGiven))
        return QStringLiteral("--png and --size need --chart");
    if (o.chart != ChartKind::none) {
        if (o.pngFile.isEmpty())
            return QStringLiteral("--chart needs --png FILE");
        if (!o.outputFile.isEmpty())
            return QStringLiteral("--chart writes a picture, not the report: leave out --output");
        if (!o.pdfFile.isEmpty())
            return QStringLiteral("--chart writes a picture, not the printed report: leave out --pdf");
        // Only the disk chart refuses --size; bar, pie and treemap accept it.
        if (o.chart == ChartKind::disk && o.chartSizeGiven)
            return QStringLiteral("the disk chart is always 150x150: leave out --size");
    }
    // Checked after the chart rules, so a command line that breaks both gets the chart message.
    if (const QString tree = TreeOptionsError(o); !tree.isEmpty())
        return tree;
    if (o.pageSizeGiven && o.pdfFile.isEmpty())
        return QStringLiteral("--page-size is for the PDF: give --pdf FILE too");
    // --folder is also accepted with --compare, where it picks the folder on both sides.
    if (o.importFolderGiven && o.importFile.isEmpty() && o.compareFile.isEmpty())
        return QStringLiteral("--folder is for an export: give --import FILE too");
    // An import reads a finished export, so options that shape or write a scan of PATH, and the
    // disk chart of PATH's file system, are refused with it.
    if (!o.importFile.isEmpty()) {
        if (!o.excludes.empty() || o.excludeCaches)
            return QStringLiteral("--exclude, --exclude-from and --exclude-caches are for a scan of PATH: an export "
                                  "holds what its scan left out already");
        if (!o.exportFile.isEmpty())
            return QStringLiteral("--export writes a scan of PATH: it cannot be combined with --import");
        if (o.chart == ChartKind::disk)
            return QStringLiteral("an export holds no file system: the disk chart needs a PATH");
    }
    return {};
}

} // namespace

// The options part is generated from the table: each row gives its dashed names and value name in
// a left column padded to 26 characters, then its help lines, every continuation indented to that
// same column.
QString ReportCommandUsage()
{
    QString usage = QStringLiteral(
        "Usage: trovalix-report [OPTIONS] PATH\n"
        "       trovalix-report [OPTIONS] --import FILE [--folder SUBPATH]\n"
        "       trovalix-report [OPTIONS] --compare OLD [NEW | PATH] [--folder SUBPATH]\n"
        "Scans the folder PATH and writes its report as CSV: one line per entry with its\n"
        "actual size, allocated size, efficiency, slice, version, modification time and\n"
        "attributes. The summary line goes to standard error.\n"
        "\n"
        "Options:\n");
    const int helpColumn = 26;
    for (const OptionRow& row : optionTable()) {
        QStringList names;
        for (const QString& name : row.names)
            names << dashed(name);
        QString left = QStringLiteral("  ") + names.join(QStringLiteral(", "));
        if (!row.valueName.isEmpty())
            left += ' ' + row.valueName;
        // A left part of 26 or more characters, such as "  --chart bar|pie|disk|treemap" with 30,
        // gets a line of its own and its help starts on the next line at column 26.
        usage += left.size() < helpColumn ? left.leftJustified(helpColumn) : left + '\n' + QString(helpColumn, ' ');
        // Each "\n" in the help becomes a line break plus 26 spaces, so multi-line help stays in
        // its column; the copy made by QString(row.help) leaves the table unchanged.
        usage += QString(row.help).replace('\n', '\n' + QString(helpColumn, ' ')) + '\n';
    }
    usage += QStringLiteral("\nNumbers and dates follow the user's locale (LANG, LC_ALL).\n");
    return usage;
}

namespace {

// The options in the order given, each with its value, and the arguments that
// are not options; or the usage error that the command line holds.
struct CommandLine {
    // Pointers into the static table, which lives as long as the program, each with its value
    // (empty for a flag).
    std::vector<std::pair<const OptionRow*, QByteArray>> options;
    // Every argument that is not an option: an empty one, a lone "-", one not starting with '-',
    // and each one after "--".
    QList<QByteArray> positional;
    QString error;
};

// Splits the arguments the way the usage text describes. Of several faults the
// first unknown option is named, else the last option that lacks or refuses a value.
CommandLine splitCommandLine(int argc, const char* const* argv)
{
    // Splitting goes on past faults so that an unknown option anywhere is preferred over a value
    // fault; `unknown` keeps the first, while `valueError` is overwritten and keeps the last.
    CommandLine line;
    std::optional<QString> unknown;
    QString valueError;
    // An option found in `argument` (as given, e.g. "--output=x" or "-xo") by
    // `name`; `inlineValue` is its value within the argument, if any.
    auto take = [&](const QString& name, const QByteArray& argument, std::optional<QByteArray> inlineValue, int& i) {
        const OptionRow* row = findOption(name);
        if (!row) {
            // Only the first unknown name is remembered.
            if (!unknown)
                unknown = name;
            return;
        }
        if (row->valueName.isEmpty()) {
            // A flag given with '=', as in --help=yes; the message names only the part before '=',
            // e.g. "option '--help' takes no value". The one-letter path reaches this with "-h="
            // as the argument.
            if (inlineValue)
                valueError = QStringLiteral("option '%1' takes no value").arg(shown(argument.left(argument.indexOf('='))));
            else
                line.options.emplace_back(row, QByteArray());
        } else if (inlineValue) {
            line.options.emplace_back(row, *inlineValue);
        } else if (i + 1 < argc) {
            // The value is the next argument whatever it looks like, so "-o --help" writes to a
            // file named --help; ++i moves the loop counter, and the outer loop skips that
            // argument.
            line.options.emplace_back(row, QByteArray(argv[++i]));
        } else {
            // The option was the last argument, so there is nothing to take as its value.
            valueError = QStringLiteral("option '%1' needs a value").arg(shown(argument));
        }
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // Arguments under two bytes, such as "" or "-", never count as options, and after "--"
        // nothing does.
        if (optionsEnded || argument.size() < 2 || !argument.startsWith('-')) {
            line.positional << argument;
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument.startsWith("--")) {
            const qsizetype equals = argument.indexOf('=');
            // For "--output=x" the name is the text between "--" and '=', "output", and the value
            // "x"; without '=' the name is the whole rest of the argument.
            const QByteArray name = argument.mid(2, equals < 0 ? -1 : equals - 2);
            take(QString::fromLatin1(name), argument,
                 equals < 0 ? std::nullopt : std::optional<QByteArray>(argument.mid(equals + 1)), i);
        } else {
            // Compacted one-letter options; one that takes a value ends them.
            for (qsizetype pos = 1; pos < argument.size(); ++pos) {
                // One byte per letter; Latin-1 turns any byte into a single character.
                const QString name(QLatin1Char(argument[pos]));
                const OptionRow* row = findOption(name);
                // A letter that takes a value ends the group and the rest is its value: "-ofile"
                // and "-o=file" both give "file", and a bare "-o" takes the next argument.
                if (row && !row->valueName.isEmpty()) {
                    if (pos + 1 < argument.size())
                        take(name, argument, argument.mid(argument[pos + 1] == '=' ? pos + 2 : pos + 1), i);
                    else
                        take(name, argument, std::nullopt, i);
                    break;
                }
                // A flag letter followed by '=' would otherwise read '=' as another letter; it is
                // reported instead as a flag given a value.
                if (row && pos + 1 < argument.size() && argument[pos + 1] == '=') { // "-h=x"
                    take(name, argument.left(pos + 1) + '=', QByteArray(), i);
                    break;
                }
                // Flags and unknown letters alike; an unknown letter is noted and the rest of the
                // group is still read.
                take(name, argument, std::nullopt, i);
            }
        }
    }
    // findOption sees names without dashes, so the arguments are searched again for how the
    // unknown name was written: "--q" or "--q=x" shows "--q", otherwise dashed decides, so "-q"
    // shows "-q".
    if (unknown) {
        // Named as given: "--name" when it was written so, else "-x".
        QString given = dashed(*unknown);
        const QByteArray dashedName = "--" + unknown->toLatin1();
        for (int i = 1; i < argc; ++i) {
            const QByteArray argument(argv[i]);
            if (argument == dashedName || argument.startsWith(dashedName + '='))
                given = QString::fromLatin1(dashedName);
        }
        line.error = QStringLiteral("unknown option '%1'").arg(shown(given.toLatin1()));
    } else {
        // With no unknown option, the last value fault is the error, or empty text when there was
        // none.
        line.error = valueError;
    }
    return line;
}

} // namespace

// Three passes: the arguments are split, each option's row is applied in order, then the options
// are checked together and the positional arguments are checked for the chosen mode. The first
// fault stops it with the options set so far; an empty parsed.error means the options are
// complete.
ParsedCommand ParseReportCommand(int argc, const char* const* argv)
{
    ParsedCommand parsed;
    ReportCommandOptions& o = parsed.options;
    const CommandLine line = splitCommandLine(argc, argv);
    if (!line.error.isEmpty()) {
        parsed.error = line.error;
        return parsed;
    }
    // In the order given, so that of "--ascending --descending" the last counts.
    for (const auto& [row, value] : line.options) {
        // Stops at the first value a row refuses, e.g. "--threads 0", before any later option is
        // applied.
        parsed.error = row->apply(o, value);
        if (!parsed.error.isEmpty())
            return parsed;
    }
    // --help and --version need neither a PATH nor a consistent set of options, so every later
    // check is skipped.
    if (o.help || o.version)
        return parsed;
    // Combination faults come before positional ones, so "--chart bar" with no PATH names the
    // missing --png first.
    parsed.error = combinationError(o);
    if (!parsed.error.isEmpty())
        return parsed;

    const QList<QByteArray>& positional = line.positional;
    // Compare takes at most one positional argument, the NEW export or PATH; with none, o.path
    // stays empty. When the report goes to a named file, that file may not be OLD or NEW itself,
    // with "-" never treated as a file, and this is checked only if no earlier fault was found.
    if (!o.compareFile.isEmpty()) {
        if (positional.size() > 1)
            parsed.error = QStringLiteral("--compare takes one NEW export or PATH after OLD");
        else if (!positional.isEmpty() && positional.front().isEmpty())
            parsed.error = QStringLiteral("the PATH is empty");
        else if (!positional.isEmpty() && positional.front() == "-" && o.compareFile == "-")
            parsed.error = QStringLiteral("OLD and NEW cannot both be read from standard input");
        else
            o.path = positional.value(0);
        // The report may not take the place of a scan it is made of.
        for (const QByteArray& input : {o.compareFile, o.path})
            if (parsed.error.isEmpty() && !o.outputFile.isEmpty() && o.outputFile != "-" && input != "-"
                && !input.isEmpty() && NamesSameFile(o.outputFile, input))
                parsed.error = QStringLiteral("'%1' is compared: write the report to another file").arg(shown(input));
        return parsed;
    }
    // An import takes its folder from --folder, never from a positional argument.
    if (!o.importFile.isEmpty()) {
        if (!positional.isEmpty())
            parsed.error = QStringLiteral("--import reports a folder of the export: leave out PATH");
        return parsed;
    }
    // A scan needs exactly one PATH, and an empty argument is refused as well.
    if (positional.isEmpty())
        parsed.error = QStringLiteral("no PATH given");
    else if (positional.size() > 1)
        parsed.error = QStringLiteral("only one PATH can be given");
    else if (positional.front().isEmpty())
        parsed.error = QStringLiteral("the PATH is empty");
    else
        o.path = positional.front();
    return parsed;
}
