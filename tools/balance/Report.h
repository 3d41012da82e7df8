#pragma once
// The simulator's output: one CSV row per player and level, and a short summary.
#include <ostream>
#include <vector>

#include "Simulation.h"

namespace balance {

// Header and rows; level is shown from 1, as the game shows it.
void writeCsv(std::ostream& out, const std::vector<BatchResult>& results);

// The level (from 1) that fewer than half of all runs pass, or 0 when half pass them all.
int firstLevelHalfFail(const BatchResult& result);

void writeSummary(std::ostream& out, const BatchResult& result);

}  // namespace balance
