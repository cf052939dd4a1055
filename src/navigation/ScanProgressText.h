#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct LocaleFormat;
struct ScanFigures;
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

// What a scan has counted so far and how long it has run, as the status line
// and the command's progress line show it: "123,456 items, 4.5 GB, 0:07". The
// count and the size are in the locale's digits and separators; the size is
// the allocated bytes as a short size in binary units (B, KB, MB, GB, TB, PB,
// EB: one decimal below 100 of the unit, none from there); the time is minutes
// and seconds, hours in front from the first hour on ("1:02:03").
QString ScanCountsText(const ScanFigures& figures, int64_t elapsedMs, const LocaleFormat& format);

// A short size of `bytes` as ScanCountsText shows it: "512 B", "4.5 GB", "123 MB".
QString ShortSizeText(uint64_t bytes, const LocaleFormat& format);

// The status text of a scan that runs: the text of the entry reached (from
// ScanProgressText), then what was counted (ScanCountsText):
// "Scanning /home/u/src/ — 123,456 items, 4.5 GB, 0:07".
QString ScanningText(const QString& reached, const QString& counts);

// What ScanningText puts between the two: the last counts.size() +
// scanningSeparator.size() characters of its text are the counts, which a
// line too narrow for the whole text keeps whole.
inline constexpr QStringView scanningSeparator = u" \u2014 ";
