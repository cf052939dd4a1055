#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QMimeData;

// What the row actions hand to the desktop for an entry's path (bytes, as the
// file system has it). Nothing here changes a file.

// A file URL that names exactly these bytes: each byte that is not plain
// ASCII is percent-encoded on its own, so a name that is not valid UTF-8
// keeps its bytes.
QUrl UrlOfPath(const QByteArray& path);

// The path as text, the way a program in a UTF-8 locale shows it: valid UTF-8
// as it is, every byte that is not valid UTF-8 as U+FFFD.
QString PathText(const QByteArray& path);

// What "Copy Path" puts on the clipboard: the text of the path, and the
// exact path as a file URL (text/uri-list) for programs that take files.
QMimeData* PathMimeData(const QByteArray& path);
