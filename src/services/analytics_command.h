// `inkshield analytics [--last N]`: prints the analytics outbox, oldest row first.
#pragma once
#include <cstddef>
#include <iostream>
#include <string>

namespace ink {

// Prints the last `lastN` rows (0: all) of the outbox in the database at `dbPath`, one line each,
// to `out`. Returns 0 on success (also when nothing was logged yet, which it says), 2 with one
// line on `err` when the database cannot be read.
int PrintAnalytics(const std::string& dbPath, size_t lastN, std::ostream& out, std::ostream& err = std::cerr);

}  // namespace ink
