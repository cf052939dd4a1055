#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points the user's settings at a fresh, empty configuration folder for as
// long as it lives, so that a test starts like a first run and never sees or
// changes the settings of whoever runs it. Create it before the window.
class TemporarySettings {
public:
    TemporarySettings();
    ~TemporarySettings();
    TemporarySettings(const TemporarySettings&) = delete;
    TemporarySettings& operator=(const TemporarySettings&) = delete;

    // The configuration folder, and the settings file inside it.
    QString folder() const { return m_dir.path(); }
    QString fileName() const;
    bool exists() const;
    // The file as it lies on disk, or writes it as a person would with an editor.
    QByteArray text() const;
    void setText(const QByteArray& text);
    // The store's values as written by hand: each line "name=value" of the
    // [Settings] group.
    void setValues(const QByteArray& lines) { setText("[Settings]\n" + lines); }

    // Moves the settings to a folder that cannot be made (its parent is a file),
    // so nothing can be saved there.
    void makeUnwritable();

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
};
