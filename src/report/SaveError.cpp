#include "report/SaveError.h"

#include <cerrno>

QString SaveErrorMessage(int error)
{
    // Matched on the errno names, never on their numbers: on Linux errno 5 is
    // EIO and errno 101 is ENETUNREACH, neither of which is "access denied" or
    // "disk full".
    switch (error) {
    case ENOENT:
        return QStringLiteral("File not found");
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return QStringLiteral("Invalid filename");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("File access denied");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Disk full");
    default:
        return QStringLiteral("I/O error %1").arg(error);
    }
}
