#pragma once

#include "app/window/MainWindow.h"

#include <QTest>

// Lets events run until the work the window started (a scan, a load of
// sub-folders) has delivered its result; false when it never does.
inline bool ScanDone(const MainWindow& form, int timeout = 30000)
{
    return QTest::qWaitFor([&form] { return !form.isBusy(); }, timeout);
}
