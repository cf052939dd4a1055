/*
 * Turns the kernel's uname fields and the text of /proc/cpuinfo into the four summary texts.
 * ReadSystemFigures only gathers the raw bytes; ParseSystemFigures does all the work, so it can be
 * fed any text.
 */
#include "navigation/SystemInfo.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/utsname.h>

namespace {

constexpr int maxLength = 50;

// simplified() folds every run of whitespace, newlines included, into one space and trims both
// ends before the cut to maxLength characters.
QString limited(const QByteArray& text)
{
    return QString::fromUtf8(text.simplified()).left(maxLength);
}

// The value of the first "key : value" line of cpuinfo with one of the keys.
QByteArray cpuField(const QByteArray& cpuinfo, std::initializer_list<const char*> keys)
{
    // Keys are tried in the order given, so an earlier key wins even when a later one comes first
    // in the text; a line whose value is empty falls through to the next line or key.
    for (const char* key : keys) {
        for (const QByteArray& line : cpuinfo.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            // colon > 0 skips lines that start with a colon, which have no key.
            if (colon > 0 && line.left(colon).trimmed() == key) {
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (!value.isEmpty())
                    return value;
            }
        }
    }
    return QByteArray();
}

} // namespace

SystemFigures ParseSystemFigures(const QByteArray& sysname, const QByteArray& release, const QByteArray& machine,
                                 const QByteArray& cpuinfo)
{
    SystemFigures f;
    f.osPlatform = limited(sysname);
    // Only the leading "digits.digits" is kept, so "6.1.0-13-amd64" gives "6.1"; toULongLong drops
    // leading zeros, so "05.04" gives "5.4". A release without that prefix leaves osVersion empty.
    static const QRegularExpression version(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = version.match(QString::fromLatin1(release));
    if (match.hasMatch())
        f.osVersion = QString::number(match.captured(1).toULongLong()) + QLatin1Char('.')
            + QString::number(match.captured(2).toULongLong());
    const QByteArray vendor = cpuField(cpuinfo, {"vendor_id", "vendor"});
    f.processorType = limited(vendor.isEmpty() ? machine : vendor);
    f.processorLevel = limited(cpuField(cpuinfo, {"model name", "cpu model", "Model", "cpu", "Processor"}));
    return f;
}

SystemFigures ReadSystemFigures()
{
    struct utsname names {};
    // When uname fails, every figure stays empty and cpuinfo is not read.
    if (::uname(&names) != 0)
        return {};
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    // An unreadable cpuinfo gives empty text, so processorType falls back to the machine name and
    // processorLevel stays empty.
    const QByteArray text = cpuinfo.open(QIODevice::ReadOnly) ? cpuinfo.readAll() : QByteArray();
    return ParseSystemFigures(names.sysname, names.release, names.machine, text);
}
