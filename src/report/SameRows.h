#pragma once

#include "report/ReportRow.h"

// Whether two reports show the same: the same rows in the same order, with the
// same numbers, texts and unread folders. A report shown early (from the scan
// index) is replaced by the walk's only when they differ.
bool SameRows(const ReportRows& a, const ReportRows& b);
