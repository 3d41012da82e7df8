/*
 * Wraps SQLite's default VFS in a copy that replaces only open and delete. Opening a file puts a
 * shim in front of the real one, and the shim forwards each call to it. Writes, truncates, syncs
 * and deletes first pass through one countdown shared by all files, which ends the process when it
 * reaches zero.
 */
#include "KillSwitchVfs.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>

namespace storage_test {

namespace {

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs switchVfs;
long countdown = 0;

// SQLite sees only the sqlite3_file at the start, so base must stay the first member for the casts
// to hold.
struct SwitchFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<SwitchFile*>(f)->real; }

// With countdown 3, two changes go through and the third raises SIGKILL, which cannot be caught,
// so no cleanup touches the files. Zero means disarmed and stays zero.
void beforeChange() {
    if (countdown > 0 && --countdown == 0) std::raise(SIGKILL);
}

int xClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    beforeChange();
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    beforeChange();
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    beforeChange();
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) {
    return real(f)->pMethods->xCheckReservedLock(real(f), r);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// Shared-memory calls, which WAL mode uses for its index, are forwarded without being counted.
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), pg, sz, extend, p);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return real(f)->pMethods->xFetch(real(f), o, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), o, p);
}

const sqlite3_io_methods switchMethods = {
    3,        xClose,      xRead,    xWrite,       xTruncate,          xSync,
    xFileSize, xLock,      xUnlock,  xCheckReservedLock, xFileControl, xSectorSize,
    xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<SwitchFile*>(f);
    // The real file object lives directly behind the shim, in the same block SQLite allocated.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = realVfs->xOpen(realVfs, name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so this mirrors what
    // the real open left.
    file->base.pMethods = file->real->pMethods ? &switchMethods : nullptr;
    return rc;
}

// In DELETE journal mode, removing the journal is what commits, so it counts as a change.
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    beforeChange();
    return realVfs->xDelete(realVfs, name, syncDir);
}

}  // namespace

void installKillSwitch(long n) {
    realVfs = sqlite3_vfs_find(nullptr);
    switchVfs = *realVfs;
    switchVfs.zName = "killswitch";
    // Room for the shim plus the real file behind it; anything less would let the real open write
    // past the block.
    switchVfs.szOsFile = int(sizeof(SwitchFile)) + realVfs->szOsFile;
    switchVfs.xOpen = xOpen;
    switchVfs.xDelete = xDelete;
    switchVfs.pNext = nullptr;
    countdown = n;
    sqlite3_vfs_register(&switchVfs, 1);
}

}  // namespace storage_test
