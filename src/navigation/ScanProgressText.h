#pragma once

#include <QByteArray>
#include <QString>

struct ScanProgress;

// The status texts of a folder being scanned or listed, as the window's status
// line and the command's progress line show them: "Scanning items in " and the
// folder's path while its listing is read, then "Scanning " and the path of
// each entry reached. The translations are looked up once, when it is made;
// after that it may be used on any one thread.
class ScanProgressText {
public:
    explicit ScanProgressText(const QByteArray& folderPath);

    // The text of a scan's progress (ScanRequest::progress).
    QString operator()(const ScanProgress& progress) const;
    // The text of a sub-folder found by ListSubfolders.
    QString subfolder(const QByteArray& name) const;

private:
    QString m_listing; // "Scanning items in /path/"
    QString m_entry;   // "Scanning /path/"
};

// What the status line says of a folder that could not be listed at all (it
// vanished, or may not be read): "cannot read 'PATH': REASON", the path
// without its final "/" and the reason the system's text of `error` (errno).
QString CannotReadText(const QByteArray& folderPath, int error);
