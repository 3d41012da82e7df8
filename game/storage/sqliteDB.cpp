#include "storage/sqliteDB.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/FileUtils.h"
#include "storage/DamagedFile.h"
#include "storage/QuickLZ.h"
#include "storage/ValueText.h"

namespace {

sqliteDB* instance = nullptr;

// The codec's tables are large; one of each for the whole module (main thread only).
qlz::qlz_state_compress compressState;
qlz::qlz_state_decompress decompressState;

const char* const kCreateValues =
    "create table valDB (val_name text primary key not null, val text not null)";
const char* const kCreateBlobs = "create table blobDB (key TEXT PRIMARY KEY, value BLOB)";
const char* const kHasValues =
    "select count(type) from sqlite_master where type='table' and name='valDB'";
const char* const kHasBlobs =
    "select count(type) from sqlite_master where type='table' and name='blobDB'";
const char* const kReadValue = "select val from valDB where val_name=?";
const char* const kWriteValue = "insert or replace into valDB values(?, ?)";
const char* const kWriteBlob = "insert or replace into blobDB(key, value) VALUES(?, ?)";
const char* const kReadBlob = "SELECT value FROM blobDB WHERE key = ?";

// A schema change under a statement is retried; a few rounds are plenty.
const int kSchemaRetries = 8;

int foundCallback(void* found, int columns, char** values, char**) {
    if (columns > 0 && values[0] && values[0][0] != '0') *static_cast<bool*>(found) = true;
    return 0;
}

bool isOneOf(const char* value, std::initializer_list<const char*> allowed) {
    if (!value) return false;
    for (const char* a : allowed)
        if (sqlite3_stricmp(value, a) == 0) return true;
    return false;
}

}  // namespace

// ---- singleton ----

sqliteDB* sqliteDB::Share() {
    if (!instance) {
        const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "UserData.db";
        instance = new sqliteDB(path.c_str());
    }
    return instance;
}

bool sqliteDB::Create(char const* path) { return Create(path, Settings()); }

bool sqliteDB::Create(char const* path, const Settings& settings) {
    if (!instance) {
        if (path) instance = new sqliteDB(path, settings);
        else Share();
    }
    return true;
}

bool sqliteDB::Checkpoint() { return instance && instance->checkpointLog(); }

void sqliteDB::Destroy() {
    delete instance;
    instance = nullptr;
}

// ---- connection ----

sqliteDB::sqliteDB(char const* path) : sqliteDB(path, Settings()) {}

sqliteDB::sqliteDB(char const* path, const Settings& settings) {
    valuesReady_ = path && open(path, settings);
}

sqliteDB::~sqliteDB() {
    if (batchDepth_ > 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    finalizeCached();
    // SQLite checkpoints when its last connection closes, but only if nothing keeps
    // the log busy; doing it here says so and leaves an empty log either way.
    checkpointLog();
    sqlite3_close(db_);
}

bool sqliteDB::checkpointLog() {
    // Inside a batch the open transaction is not the last save yet; it is copied
    // with the next checkpoint after it commits.
    if (!db_ || batchDepth_ > 0) return false;
    // TRUNCATE also resets the log to zero bytes, so an old log copied along with the
    // file cannot hold frames the file lacks.
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
}

bool sqliteDB::tableExists(const char* countQuery, int* error) {
    bool found = false;
    const int rc = sqlite3_exec(db_, countQuery, foundCallback, &found, nullptr);
    if (error) *error = rc;
    return found;
}

namespace {

bool isDamage(int rc) { return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT; }

// Whether an existing file at `path` is one SQLite cannot read. Checked on a
// read-only connection: closing it never checkpoints or removes the file's log,
// so a damaged file and its companions stay exactly as they were.
bool isDamagedDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;  // missing or not openable: nothing to move aside
    }
    bool damaged = false;
    const int rc = sqlite3_exec(db, kHasValues, nullptr, nullptr, nullptr);
    if (isDamage(rc)) {
        damaged = true;
    } else if (rc == SQLITE_OK) {
        // A first page that reads fine says little about the rest; the file is a
        // few pages, so checking all of it costs little.
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK) {
            const int step = sqlite3_step(check);
            const unsigned char* result = sqlite3_column_text(check, 0);
            damaged = isDamage(step) ||
                      (step == SQLITE_ROW && result &&
                       std::strcmp(reinterpret_cast<const char*>(result), "ok") != 0);
        } else {
            damaged = isDamage(sqlite3_errcode(db));
        }
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return damaged;
}

}  // namespace

bool sqliteDB::open(const std::string& path, const Settings& settings) {
    if (isDamagedDatabase(path)) {
        // Keep the unreadable file (nothing is deleted) and start a fresh one.
        movedAside_ = storage::moveAside(path);
        if (movedAside_.empty()) return false;
    }
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    int error = SQLITE_OK;
    const bool found = tableExists(kHasValues, &error);
    if (error == SQLITE_CANTOPEN) {  // opening is lazy: this is where it fails
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // The settings come from code, but only known words go into the pragmas.
    if (isOneOf(settings.journalMode, {"WAL", "DELETE", "TRUNCATE", "PERSIST", "MEMORY"})) {
        const std::string sql = std::string("PRAGMA journal_mode=") + settings.journalMode;
        sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    if (isOneOf(settings.synchronous, {"OFF", "NORMAL", "FULL", "EXTRA"})) {
        const std::string sql = std::string("PRAGMA synchronous=") + settings.synchronous;
        sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_wal_autocheckpoint(db_, settings.walAutoCheckpoint);
    if (!found) sqlite3_exec(db_, kCreateValues, nullptr, nullptr, nullptr);
    return true;
}

sqlite3_stmt* sqliteDB::cached(sqlite3_stmt*& slot, const char* sql) {
    if (!slot && sqlite3_prepare_v2(db_, sql, -1, &slot, nullptr) != SQLITE_OK) {
        sqlite3_finalize(slot);
        slot = nullptr;
    }
    return slot;
}

void sqliteDB::finalizeCached() {
    sqlite3_finalize(readStmt_);
    sqlite3_finalize(writeStmt_);
    readStmt_ = writeStmt_ = nullptr;
}

// ---- batches ----

void sqliteDB::noteFailure() {
    if (batchDepth_ > 0) batchFailed_ = true;
}

bool sqliteDB::batchBroken() {
    // Inside a batch that already failed (or whose transaction SQLite ended),
    // nothing more may land on its own.
    if (batchDepth_ == 0 || !(batchFailed_ || sqlite3_get_autocommit(db_))) return false;
    batchFailed_ = true;
    return true;
}

bool sqliteDB::beginBatch() {
    if (!valuesReady_) return false;
    if (batchDepth_ > 0) {
        ++batchDepth_;
        return true;
    }
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    batchDepth_ = 1;
    batchFailed_ = false;
    return true;
}

bool sqliteDB::commitBatch() {
    if (batchDepth_ == 0) return false;
    if (--batchDepth_ > 0) return !batchFailed_;
    bool ok = !batchFailed_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // A blobDB created inside the batch is gone again.
        blobReady_ = false;
    }
    batchFailed_ = false;
    return ok;
}

void sqliteDB::cancelBatch() {
    if (batchDepth_ == 0) return;
    batchFailed_ = true;
    commitBatch();
}

sqliteDB::Batch::Batch(sqliteDB* db) : db_(db), open_(db && db->beginBatch()) {}

sqliteDB::Batch::~Batch() {
    if (open_) db_->cancelBatch();
}

bool sqliteDB::Batch::commit() {
    if (!open_) return false;
    open_ = false;
    return db_->commitBatch();
}

// ---- scalar values ----

std::string sqliteDB::getStringForKey(char const* key, char const* defaultValue) {
    std::string result = defaultValue ? defaultValue : "";
    if (!valuesReady_ || !key) return result;
    sqlite3_stmt* stmt = cached(readStmt_, kReadValue);
    if (!stmt) return result;
    sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (text) result.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, 0));
    }
    // Reset at once: a statement left open would hold a read transaction.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return result;
}

int sqliteDB::getIntegerForKey(char const* key, int defaultValue) {
    const std::string text = getStringForKey(key, "");
    return text.empty() ? defaultValue : storage::parseInteger(text);
}

bool sqliteDB::getBoolForKey(char const* key, bool defaultValue) {
    const std::string text = getStringForKey(key, "");
    return text.empty() ? defaultValue : text == "1";
}

double sqliteDB::getDoubleForKey(char const* key, double defaultValue) {
    const std::string text = getStringForKey(key, "");
    return text.empty() ? defaultValue : storage::parseDouble(text);
}

bool sqliteDB::writeText(char const* key, const std::string& text) {
    if (!valuesReady_ || !key || batchBroken()) return false;
    sqlite3_stmt* stmt = cached(writeStmt_, kWriteValue);
    bool ok = false;
    if (stmt) {
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, text.c_str(), int(text.size()), SQLITE_STATIC);
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    if (!ok) noteFailure();
    return ok;
}

void sqliteDB::setStringForKey(char const* key, char const* value) {
    writeText(key, value ? value : "");
}

void sqliteDB::setIntegerForKey(char const* key, int value) {
    writeText(key, storage::integerText(value));
}

void sqliteDB::setBoolForKey(char const* key, bool value) { setIntegerForKey(key, value ? 1 : 0); }

void sqliteDB::setDoubleForKey(char const* key, double value) {
    writeText(key, storage::doubleText(value));
}

// ---- blobs ----

void sqliteDB::ensureBlobTable() {
    if (blobReady_ || !db_) return;
    if (tableExists(kHasBlobs, nullptr)) {
        blobReady_ = true;
        return;
    }
    // On failure the flag stays false and the next blob operation tries again.
    blobReady_ = sqlite3_exec(db_, kCreateBlobs, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void sqliteDB::setBlobEnable() { ensureBlobTable(); }

bool sqliteDB::setBlobForKey(char const* key, void* bytes, int count) {
    if (!db_ || !key || count < 0 || (count > 0 && !bytes)) {
        noteFailure();
        return false;
    }
    if (batchBroken()) return false;
    ensureBlobTable();
    std::vector<char> packet(std::size_t(count) + qlz::kCompressSlack);
    // An empty input has no packet: it is stored as a zero-length blob.
    const std::size_t length = qlz::qlz_compress(bytes, packet.data(), std::size_t(count), &compressState);

    int rc = SQLITE_ERROR;
    for (int round = 0; round < kSchemaRetries; ++round) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare(db_, kWriteBlob, -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
            sqlite3_finalize(stmt);
            rc = SQLITE_ERROR;
            break;
        }
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        if (length > 0) sqlite3_bind_blob(stmt, 2, packet.data(), int(length), SQLITE_STATIC);
        else sqlite3_bind_zeroblob(stmt, 2, 0);
        sqlite3_step(stmt);
        rc = sqlite3_finalize(stmt);
        if (rc != SQLITE_SCHEMA) break;
    }
    if (rc != SQLITE_OK) noteFailure();
    return rc == SQLITE_OK;
}

void* sqliteDB::getBlobForKey(char const* key, int& count) {
    count = 0;
    if (!db_ || !key) return nullptr;
    ensureBlobTable();

    std::vector<char> packet;
    bool found = false;
    int rc = SQLITE_ERROR;
    for (int round = 0; round < kSchemaRetries; ++round) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare(db_, kReadBlob, -1, &stmt, nullptr) != SQLITE_OK || !stmt) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
        found = false;
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL) {
            const int bytes = sqlite3_column_bytes(stmt, 0);
            const char* data = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
            packet.assign(data, data + (data ? bytes : 0));
            found = true;
        }
        rc = sqlite3_finalize(stmt);
        if (rc != SQLITE_SCHEMA) break;
    }
    if (rc != SQLITE_OK || !found) return nullptr;

    if (packet.empty()) return std::malloc(1);  // an empty value, stored as such

    // The header is checked against the stored length before its size is trusted: a
    // damaged packet must not make us allocate what it claims.
    const std::size_t size = qlz::qlz_size_decodable(packet.data(), packet.size());
    if (size == 0 || size > std::size_t(INT_MAX)) return nullptr;
    void* out = std::malloc(size);
    if (!out) return nullptr;
    const std::size_t got =
        qlz::qlz_decompress(packet.data(), packet.size(), out, size, &decompressState);
    if (got != size) {
        std::free(out);
        return nullptr;
    }
    count = int(got);
    return out;
}
