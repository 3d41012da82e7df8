#pragma once
// The game's store in the browser: the writable folder (/userdata) is in memory, filled
// from IndexedDB before the game starts (shell/pre.js). SQLite writes to it through a
// file layer of our own that notes every change; the host calls flushIfChanged() at the
// end of each piece of work it runs (a frame, a batch of input, going to the
// background), which hands the whole folder to IndexedDB in one committed transaction,
// so a committed batch is on its way before the page runs anything else. The layer offers no shared memory, so
// SQLite keeps its rollback journal (DELETE mode) there, never WAL (docs/web.md).
namespace hosts {
namespace web {

constexpr const char* kUserDataDir = "/userdata/";

// Registers the file layer as SQLite's default (before the store opens).
bool installStoreLayer();
// Starts writing the folder to IndexedDB when anything changed since the last time.
void flushIfChanged();
// How many copies to IndexedDB have been started and finished (for the test page).
int flushesStarted();
int flushesFinished();

}  // namespace web
}  // namespace hosts
