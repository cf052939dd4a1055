#pragma once

#include "app/settings/WindowSettings.h"

#include <QList>
#include <QRect>
#include <QString>

#include <memory>

class QSettings;

// The user's remembered settings: an INI file in the user's configuration
// folder (Quenmark/Trovalix.ini), every value in the group "Settings" and
// stored as text: integers in decimal, booleans as "1" and "0".
//
// Only a regular file (or none yet) is read and written: anything else at the
// file's place (a FIFO, a device, a folder) leaves the store unusable, which
// reads as the defaults and saves nothing.
//
// The store is opened for the length of one handler: while the window starts
// and while it closes. Reading never fails: a missing, empty or non-integer
// value gives the default, and so does a value that only damaged or hand-edited
// settings can hold (a sort column outside 0-7, say).
class SettingsStore {
public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // $XDG_CONFIG_HOME/Quenmark/Trovalix.ini (~/.config when it is not set).
    static QString userFileName();
    QString fileName() const;
    // False when the file's place holds something other than a regular file.
    bool isUsable() const;

    // The stored integer, or `defaultValue` when the value is missing, empty or
    // not an integer.
    int readInteger(const QString& name, int defaultValue) const;
    // True for any integer but 0.
    bool readBool(const QString& name, bool defaultValue) const;
    void writeInteger(const QString& name, int value);
    void writeBool(const QString& name, bool value);

    // The window's values, in the order the window applies them. What
    // `settings` holds on entry is the default of each value (the window's
    // current state), and stays where a value is missing or damaged.
    //
    // The window state, then, unless it is maximised, the four bounds, fitted
    // into the available area of one of `screens` (see FitWindowBounds). Bounds
    // that lie entirely off every screen (a monitor that is no longer there)
    // give the default bounds.
    void readPlacement(WindowSettings& settings, const QList<QRect>& screens) const;
    // The options, the chart buttons, the sort state, the page and what scans leave out.
    void readChoices(WindowSettings& settings) const;
    void readColumnWidths(WindowSettings& settings) const;

    // Writes all 22 values, and the exclude patterns and cache choice when they
    // are set (removed when not, so that a file without them stays as it was),
    // and saves them. False when they could not be saved (a folder that cannot
    // be written, a full disk).
    bool Write(const WindowSettings& settings);

    static QString columnWidthName(int index);

private:
    QString m_fileName;
    std::unique_ptr<QSettings> m_settings; // null when the file is not usable
};
