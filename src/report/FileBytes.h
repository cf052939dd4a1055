#pragma once

#include <QByteArray>

#include <functional>

// Writes all of `bytes` to an open descriptor, going on after short writes and
// interruptions. Returns 0 or the errno of the failed write.
int WriteAllBytes(int fd, const QByteArray& bytes);

// Writes the file `fileName` through `write`, which gets a descriptor open for
// writing and returns 0 or the errno of its failure. Returns 0 or the errno of
// the step that failed, a failure found only at the final flush included.
//
// A regular file (or a new one) is never left half written: the bytes go to an
// unnamed file (O_TMPFILE) in its folder, which gets a name and replaces it
// (rename) only once it is whole and flushed to the device; until then no one
// can see it, and a failure, an exception or the end of the program leaves
// nothing behind. Where the file system has no unnamed files, a named
// temporary is used, removed on failure, exception and the signals that end
// the program. The replacement keeps the old file's permissions (and owner,
// for root); a symlink to a file stays a link and the file it points to is
// replaced. A folder that takes no new file is a failure, even when the old
// file could be written in place: the old file stays whole. Our own
// descriptors named as files (/dev/stdout, /proc/self/fd/N), devices and FIFOs
// are written where they stand, truncating nothing.
//
// QSaveFile makes an unnamed file too, but it answers with a QFileDevice error
// instead of the errno that every message here names, and does none of the
// rest: owner, folder flush, descriptors, devices and FIFOs, symlinks, the
// named temporary's removal on a signal.
int WriteFileSafely(const QByteArray& fileName, const std::function<int(int fd)>& write);

// WriteFileSafely with `bytes` as the file's whole content.
int SaveBytesToFile(const QByteArray& fileName, const QByteArray& bytes);

// True when the two names lead to the same file: the same file once both
// exist, or the same place in the same folder for one not made yet.
bool NamesSameFile(const QByteArray& first, const QByteArray& second);

// Opens `fileName` for writing as the report files are opened (created with
// mode 0666 less the umask, emptied if it exists). Returns the descriptor or -1
// with errno set.
int CreateReportFile(const QByteArray& fileName);

// Finishes a file written through `fd`: unless `error` (the errno of an earlier
// step, or 0) is set already, flushes it to the device; then closes it. Returns
// the first failure: `error`, or the errno of the flush or the close, where a
// write error found only later (a full disk, a quota) shows.
int CloseReportFile(int fd, int error);
