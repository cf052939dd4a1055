#include "report/SaveError.h"

#include <QCoreApplication>

#include <cerrno>

QString SaveErrorMessage(int error)
{
    // Matched on the errno names, never on their numbers: on Linux errno 5 is
    // EIO and errno 101 is ENETUNREACH, neither of which is "access denied" or
    // "disk full".
    switch (error) {
    case ENOENT:
        return QCoreApplication::translate("Report", "File not found");
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return QCoreApplication::translate("Report", "Invalid filename");
    case EMFILE:
    case ENFILE:
        return QCoreApplication::translate("Report", "Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
        return QCoreApplication::translate("Report", "File access denied");
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("Report", "Disk full");
    default:
        return QCoreApplication::translate("Report", "I/O error %1").arg(error);
    }
}
