#pragma once

#include <QByteArray>
#include <QString>

// The four texts of the system summary, each at most 50 characters.
struct SystemFigures {
    QString osPlatform;     // the kernel's name, "Linux"
    QString osVersion;      // the kernel's major.minor, such as 6.1
    QString processorType;  // the CPU's vendor, or the architecture when none is given
    QString processorLevel; // the CPU's model name
};

// From the kernel's name, release and machine (uname) and the text of /proc/cpuinfo.
SystemFigures ParseSystemFigures(const QByteArray& sysname, const QByteArray& release, const QByteArray& machine,
                                 const QByteArray& cpuinfo);

// The figures of this machine.
SystemFigures ReadSystemFigures();
