#pragma once

#include <QByteArray>
#include <QString>

#include <array>

struct DisplayUnit;
struct LocaleFormat;

// The machine's memory in bytes, as the memory summary shows it.
struct MemoryFigures {
    double totalPhysical = 0;     // MemTotal
    double availablePhysical = 0; // MemAvailable
    double totalPaging = 0;       // SwapTotal
    double availablePaging = 0;   // SwapFree
    double totalVirtual = 0;      // this process's address-space limit
    double availableVirtual = 0;  // that limit minus the process's VmSize
};

// Figures from the texts of /proc/meminfo and /proc/self/status and the address-space
// limit in bytes. Missing fields read as 0; no figure is negative.
MemoryFigures ParseMemoryFigures(const QByteArray& meminfo, const QByteArray& processStatus,
                                 double addressSpaceLimit);

// The figures of this machine and process, read now.
MemoryFigures ReadMemoryFigures();

// The address-space limit of this process: its RLIMIT_AS, or the size of the user
// address space of the architecture when there is no limit.
double AddressSpaceLimit();

// The six texts of the memory summary, in the order of its labels (total physical,
// available physical, total paging, available paging, total virtual, available
// virtual): each figure divided by the unit, whole, grouped, with the suffix.
std::array<QString, 6> MemorySummaryTexts(const MemoryFigures& figures, const DisplayUnit& unit,
                                          const LocaleFormat& format);
