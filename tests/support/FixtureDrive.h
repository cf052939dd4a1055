#pragma once

#include "app/window/MainWindow.h"
#include "support/Fixture.h"

// The window's sources with the fixture's folder as the only drive, a fixed
// one named "Fixture"; memory and system figures as the machine gives them.
inline MainWindowSources FixtureAsOnlyDrive(const Fixture& f)
{
    MainWindowSources sources;
    const QVector<DriveEntry> drives{
        {f.root(), DriveNodeText(f.root().chopped(1), FixedDrive, QStringLiteral("Fixture"), {}), FixedDrive}};
    sources.drives = [drives] { return drives; };
    return sources;
}
