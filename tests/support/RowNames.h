#pragma once

#include "report/ReportRow.h"

#include <QStringList>

// The names of report rows, in their order: what a test compares a list with.
inline QStringList RowNames(const ReportRows& rows)
{
    QStringList names;
    for (const ReportRow& row : rows)
        names << row.name();
    return names;
}
