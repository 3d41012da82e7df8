#pragma once
// Keeping a database file that SQLite cannot read out of the way, so a fresh one
// can take its place without losing the old bytes.
#include <string>

namespace storage {

// Renames `path` (and its journal, log and shared-memory companions, which belong
// to it and must not be replayed into a fresh file) to `path` + ".damaged-N" with
// the first free N. Returns the new name of the main file, or empty when it could
// not be moved.
std::string moveAside(const std::string& path);

}  // namespace storage
