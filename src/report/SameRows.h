#pragma once

#include "report/ReportRow.h"

// Whether two reports show the same: the same rows in the same order, with the
// same numbers (those the texts are made from) and unread folders, for rows of
// one unit. A report shown early (from the scan index) is replaced by the
// walk's only when they differ.
bool SameRows(const ReportRows& a, const ReportRows& b);
