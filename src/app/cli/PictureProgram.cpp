/*
 * Finds the separate program that draws charts and PDFs and runs it in place of this process with
 * the same arguments. Two places are tried in order. The first is the directory holding this
 * executable. The second is that directory with the build-set relative path applied, or that path
 * alone when it is absolute.
 */
#include "app/cli/PictureProgram.h"

#include "app/cli/ReportOutputs.h"

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

// Both set by the build (src/CMakeLists.txt).
const char* const PictureProgramName = TROVALIX_PICTURES_PROGRAM;
// Walked component by component from the executable's directory, or from nothing when absolute.
static const char* const picturesFromBin = TROVALIX_PICTURES_FROM_BIN;

bool AsksForPictures(const ReportCommandOptions& o)
{
    return o.chart != ChartKind::none || !o.pdfFile.isEmpty();
}

QList<QByteArray> PictureProgramCandidates(const QByteArray& exePath, const QByteArray& fromBin)
{
    const QByteArray bin = exePath.left(exePath.lastIndexOf('/'));
    // Absolute paths start empty and gain a leading "/" with the first component appended.
    QByteArray installed = fromBin.startsWith('/') ? QByteArray() : bin;
    for (const QByteArray& part : fromBin.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        // ".." drops the last component; the max with 0 stops at the empty path rather than
        // failing at the root.
        if (part == "..")
            installed.truncate(std::max<qsizetype>(installed.lastIndexOf('/'), 0));
        else
            installed += '/' + part;
    }
    // Example: exe "/opt/t/bin/report" and fromBin "../libexec" give "/opt/t/bin/NAME" and
    // "/opt/t/libexec/NAME".
    return {bin + '/' + PictureProgramName, installed + '/' + PictureProgramName};
}

int RunPictureProgram(const char* const* argv)
{
    char self[PATH_MAX];
    // readlink does not add a terminating NUL; a result filling the whole buffer may be cut off,
    // so it counts as a failure.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
    if (length <= 0 || length == static_cast<ssize_t>(sizeof self)) {
        PrintReportError(QStringLiteral("cannot find %1, which draws pictures and PDFs: where this program is "
                                        "cannot be read from /proc/self/exe (%2)")
                             .arg(QLatin1String(PictureProgramName),
                                  QString::fromLocal8Bit(std::strerror(length < 0 ? errno : ENAMETOOLONG))));
        return 1;
    }
    const QList<QByteArray> candidates = PictureProgramCandidates(QByteArray(self, length), picturesFromBin);
    // execv replaces the process, so output still buffered here would otherwise be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    for (const QByteArray& program : candidates) {
        ::execv(program.constData(), const_cast<char* const*>(argv));
        // execv returns only on failure; ENOENT and ENOTDIR mean this candidate is absent, so the
        // next one is tried.
        if (errno != ENOENT && errno != ENOTDIR) {
            PrintReportError(QStringLiteral("cannot run '%1', which draws pictures and PDFs: %2")
                                 .arg(QFile::decodeName(program), QString::fromLocal8Bit(std::strerror(errno))));
            return 1;
        }
    }
    // Reached only when both candidates are absent.
    PrintReportError(QStringLiteral("%1, which draws pictures and PDFs, is missing: neither '%2' nor '%3' exists")
                         .arg(QLatin1String(PictureProgramName), QFile::decodeName(candidates[0]),
                              QFile::decodeName(candidates[1])));
    return 1;
}
