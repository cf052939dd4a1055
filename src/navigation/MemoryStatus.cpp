/*
 * Gathers the memory figures of the machine and of this process and formats them for the memory
 * summary. ReadMemoryFigures reads /proc/meminfo and /proc/self/status and hands their texts, with
 * the address-space limit, to ParseMemoryFigures, which picks the fields by name.
 * MemorySummaryTexts then divides each figure by the display unit.
 */
#include "navigation/MemoryStatus.h"

#include "format/LocaleFormat.h"
#include "format/NumberFormat.h"

#include <QFile>

#include <sys/resource.h>

#include <algorithm>

namespace {

// The value of a "Name:   1234 kB" line, in bytes; 0 when the line is missing.
double kilobyteField(const QByteArray& text, const char* name)
{
    const QByteArray key = QByteArray(name) + ':';
    // A key matches only at the start of the text or right after a newline, so it never matches
    // the tail of another name, as "Free:" would inside "SwapFree:".
    qsizetype at = text.startsWith(key) ? 0 : text.indexOf('\n' + key);
    if (at < 0)
        return 0;
    // A match after a newline points at that newline, so step past it; text[0] == '\n' covers such
    // a match found at position 0.
    if (at > 0 || text[0] == '\n')
        ++at;
    const qsizetype end = text.indexOf('\n', at);
    QByteArray value = text.mid(at + key.size(), end < 0 ? -1 : end - at - key.size()).trimmed();
    const bool kilobytes = value.endsWith("kB");
    if (kilobytes)
        value.chop(2);
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || number < 0)
        return 0;
    // Only a "kB" suffix scales: "MemTotal: 16 kB" gives 16384, while a bare number is taken as
    // bytes.
    return kilobytes ? number * 1024 : number;
}

QByteArray readFile(const char* path)
{
    QFile file(QString::fromLatin1(path));
    // Files of /proc report size 0: read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

MemoryFigures ParseMemoryFigures(const QByteArray& meminfo, const QByteArray& processStatus,
                                 double addressSpaceLimit)
{
    MemoryFigures f;
    f.totalPhysical = kilobyteField(meminfo, "MemTotal");
    f.availablePhysical = kilobyteField(meminfo, "MemAvailable");
    // Without a MemAvailable line, available memory is estimated as free memory plus buffers plus
    // page cache.
    if (!meminfo.contains("MemAvailable:")) // kernels before 3.14
        f.availablePhysical = kilobyteField(meminfo, "MemFree") + kilobyteField(meminfo, "Buffers")
            + kilobyteField(meminfo, "Cached");
    f.totalPaging = kilobyteField(meminfo, "SwapTotal");
    f.availablePaging = kilobyteField(meminfo, "SwapFree");
    f.totalVirtual = std::max(0.0, addressSpaceLimit);
    // Clamped at 0, so a VmSize above the limit shows 0 available rather than a negative figure.
    f.availableVirtual = std::max(0.0, f.totalVirtual - kilobyteField(processStatus, "VmSize"));
    return f;
}

double AddressSpaceLimit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return static_cast<double>(limit.rlim_cur);
#if defined(__x86_64__)
    return 140737488351232.0; // 2^47 - 4096: the user half of a 48-bit address space
#elif defined(__aarch64__)
    return 281474976710656.0; // 2^48
#elif defined(__LP64__)
    return 140737488355328.0; // 2^47
#else
    return 3221225472.0; // 3 GiB
#endif
}

MemoryFigures ReadMemoryFigures()
{
    return ParseMemoryFigures(readFile("/proc/meminfo"), readFile("/proc/self/status"), AddressSpaceLimit());
}

std::array<QString, 6> MemorySummaryTexts(const MemoryFigures& figures, const DisplayUnit& unit,
                                          const LocaleFormat& format)
{
    auto text = [&](double bytes) { return FormatWhole(bytes / unit.divisor, format) + unit.suffix; };
    return {text(figures.totalPhysical), text(figures.availablePhysical), text(figures.totalPaging),
            text(figures.availablePaging), text(figures.totalVirtual), text(figures.availableVirtual)};
}
