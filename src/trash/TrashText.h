#pragma once

#include "trash/TrashPlan.h"

#include <QString>

#include <vector>

// The names of the entries as a confirmation lists them, one a line: the
// first `shown`, then "and N more" for the rest.
QString ChosenNamesText(const std::vector<TrashCandidate>& entries, int shown = 20);
