#pragma once

#include <QByteArray>

// Writes all of `bytes` to an open descriptor, going on after short writes and
// interruptions. Returns 0 or the errno of the failed write.
int WriteAllBytes(int fd, const QByteArray& bytes);

// Creates (or empties) `fileName` and writes `bytes` into it. Returns 0 or the
// errno of the step that failed, a failure found only at close included.
int SaveBytesToFile(const QByteArray& fileName, const QByteArray& bytes);

// Opens `fileName` for writing as the report files are opened (created with
// mode 0666 less the umask, emptied if it exists). Returns the descriptor or -1
// with errno set.
int CreateReportFile(const QByteArray& fileName);

// Finishes a file written through `fd`: unless `error` (the errno of an earlier
// step, or 0) is set already, flushes it to the device; then closes it. Returns
// the first failure: `error`, or the errno of the flush or the close, where a
// write error found only later (a full disk, a quota) shows.
int CloseReportFile(int fd, int error);
