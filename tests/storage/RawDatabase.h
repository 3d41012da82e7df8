/*
 * Runs SQL over a database connection of its own, so tests can read and alter rows without going
 * through the store's code. Text reads go through column() and keyed writes through run(), while
 * blob() steps its own statement to keep raw bytes. Statements are finalized before the method
 * that prepared them returns, which leaves the connection free to close in the destructor.
 */
#pragma once
// Direct access to a database file, beside the store, for checking and damaging
// what it wrote.
#include <sqlite3.h>

#include <string>
#include <vector>

namespace storage_test {

class RawDatabase {
public:
    // sqlite3_open normally yields a handle even when it fails, so the destructor's close is due
    // either way.
    explicit RawDatabase(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Rows of the first column as text ("NULL" for null), one entry per row.
    std::vector<std::string> column(const std::string& sql, const std::string& bind = "") {
        std::vector<std::string> rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return {"<error>"};
        // With an empty bind a placeholder stays unbound, which SQLite reads as NULL, so a test
        // such as "val_name=?" then matches no row.
        if (!bind.empty()) sqlite3_bind_text(stmt, 1, bind.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 0);
            rows.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    // The stored text of a key, or "<missing>".
    std::string value(const std::string& key) {
        std::vector<std::string> rows = column("select val from valDB where val_name=?", key);
        // val_name is the primary key, so there is at most one row. If the query can't be
        // prepared, column()'s "<error>" comes back as the value.
        return rows.empty() ? "<missing>" : rows[0];
    }

    bool exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    bool putValue(const std::string& key, const std::string& text) {
        return run("insert or replace into valDB values(?, ?)", key, text.data(), int(text.size()),
                   false);
    }

    bool putBlob(const std::string& key, const std::vector<char>& bytes) {
        return run("insert or replace into blobDB(key, value) values(?, ?)", key, bytes.data(),
                   int(bytes.size()), true);
    }

    std::vector<char> blob(const std::string& key) {
        std::vector<char> out;
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "select value from blobDB where key=?", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const char* b = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
            // SQLite gives a null pointer for a zero-length blob as well as for NULL. Both end as
            // an empty vector, just like a key with no row.
            out.assign(b, b + (b ? sqlite3_column_bytes(stmt, 0) : 0));
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    bool run(const char* sql, const std::string& key, const char* data, int size, bool blob) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (blob) sqlite3_bind_blob(stmt, 2, data, size, SQLITE_TRANSIENT);
        else sqlite3_bind_text(stmt, 2, data, size, SQLITE_TRANSIENT);
        // An insert returns no rows, so success is SQLITE_DONE; a lock or a broken constraint
        // gives false.
        const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_finalize(stmt);
        return ok;
    }

    sqlite3* db_ = nullptr;
};

}  // namespace storage_test
