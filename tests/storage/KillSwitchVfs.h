#pragma once
// A file layer over SQLite's own that kills the process at the N-th change it is
// asked to make to a file (write, sync, truncate, delete), before making it. Used
// only in child processes, to stop a save at every point it passes through.
namespace storage_test {

// Makes the layer SQLite's default for connections opened afterwards; the
// process dies at the `n`-th change from now on.
void installKillSwitch(long n);

}  // namespace storage_test
