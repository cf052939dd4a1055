#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What the window program was asked on its command line.
struct WindowCommandLine {
    QByteArray path;  // the folder to open, as given (bytes); empty: none
    QList<QByteArray> imports; // scan exports to open (--import FILE), as given
    bool help = false;
    bool version = false;
    QString error;    // non-empty: a usage error (exit 2, the usage follows)
};

// Reads `trovalix [OPTIONS] [PATH]`. Needs no application object, so that
// --help and --version work without a display.
WindowCommandLine ParseWindowCommandLine(int argc, const char* const* argv);
QString WindowCommandUsage();

// Handles what ends the program before a window opens: a usage error, --help,
// --version, and a PATH that is not a folder (the reason on standard error).
// Returns the exit status then; otherwise nothing, and `folder` holds the
// absolute, resolved folder to open (empty when no PATH was given).
std::optional<int> HandleWindowCommandLine(const WindowCommandLine& line, QByteArray& folder);
