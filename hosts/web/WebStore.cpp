/*
 * SQLite's file calls pass through a thin layer here to the platform's own file layer, and a
 * write, truncate or delete raises a flag on the way. flushIfChanged() reads and lowers that flag,
 * so any number of SQLite writes between two calls costs one copy of the folder. The layer has to
 * be registered before a database is opened, because a connection keeps the file layer it was
 * opened with. The count of started copies is held on the C++ side and the count of finished ones
 * in JavaScript, where the transaction reports its completion.
 */
#include "WebStore.h"

#include <emscripten/emscripten.h>
#include <sqlite3.h>

#include <cstring>

namespace hosts {
namespace web {

namespace {

bool changed = false;
int started = 0;

// The folder's files, all of them, in one IndexedDB transaction made and committed before
// this returns: the browser finishes it even when the page goes away right after (a copy
// that first had to ask IndexedDB what it holds would be dropped with the page).
EM_JS(void, web_store_sync, (), {
    const s = Module.webStore || (Module.webStore = {finished: 0});
    const db = Module.userDataDB;
    if (!db) return;
    const tx = db.transaction("files", "readwrite", {durability: "strict"});
    const store = tx.objectStore("files");
    store.clear();
    for (const name of FS.readdir("/userdata")) {
        const path = "/userdata/" + name;
        if (name === "." || name === ".." || !FS.isFile(FS.stat(path).mode)) continue;
        store.put(FS.readFile(path), name);
    }
    tx.oncomplete = function() { s.finished++; };
    tx.onabort = function() { console.warn("store: writing to IndexedDB failed (" + tx.error + ")"); };
    if (tx.commit) tx.commit();
});

// Gives 0 before the first copy, since web_store_sync creates the counter.
EM_JS(int, web_store_finished, (), { return Module.webStore ? Module.webStore.finished : 0; });

// ---- the file layer: the platform's own, noting each change ----

sqlite3_vfs* base = nullptr;
// Static because SQLite keeps the pointer it is given at registration and does not copy the
// struct.
sqlite3_vfs layer;

// The head must stay the first member: SQLite sees only a sqlite3_file, and realOf casts that
// pointer back to File.
struct File {
    sqlite3_file head;
    sqlite3_file* real;  // the platform layer's file, right behind this struct
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int xClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int xRead(sqlite3_file* f, void* out, int n, sqlite3_int64 at) { return realOf(f)->pMethods->xRead(realOf(f), out, n, at); }
int xWrite(sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
    changed = true;
    return realOf(f)->pMethods->xWrite(realOf(f), in, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    changed = true;
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int xLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int xUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int xFileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// Version 1: no shared memory and no memory mapping, so no WAL.
const sqlite3_io_methods kMethods = {1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                     xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// The base layer is passed on instead of our own, so the platform code finds its own pAppData.
// SQLite calls xClose on a file whose pMethods is set, even after a failed open, so ours is set
// exactly when the platform set its own.
int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->head.pMethods = nullptr;
    const int rc = base->xOpen(base, name, file->real, flags, outFlags);
    if (file->real->pMethods) file->head.pMethods = &kMethods;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    changed = true;
    return base->xDelete(base, name, syncDir);
}

}  // namespace

bool installStoreLayer() {
    base = sqlite3_vfs_find(nullptr);
    if (!base) return false;
    std::memcpy(&layer, base, sizeof layer);
    layer.iVersion = 1;
    // SQLite allocates this many bytes per file: our struct, then room for the platform's file,
    // which xOpen places at file + 1.
    layer.szOsFile = int(sizeof(File)) + base->szOsFile;
    layer.zName = "web-store";
    layer.pAppData = nullptr;
    layer.xOpen = xOpen;
    layer.xDelete = xDelete;
    return sqlite3_vfs_register(&layer, 1) == SQLITE_OK;
}

// Three writes followed by two calls start one copy: the second call finds the flag lowered and
// returns.
void flushIfChanged() {
    if (!changed) return;
    changed = false;
    ++started;
    web_store_sync();
}

int flushesStarted() { return started; }
int flushesFinished() { return web_store_finished(); }

}  // namespace web
}  // namespace hosts
