#pragma once
// The game's persistent key-value store: one SQLite file with named scalar values
// (as text, in valDB) and named binary values (QuickLZ packets, in blobDB).
// Main thread only.
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class sqliteDB {
public:
    // Journal and sync settings of the connection. The defaults keep every commit
    // atomic and survive a killed process; see the storage benchmark for the others.
    struct Settings {
        const char* journalMode = "WAL";
        const char* synchronous = "NORMAL";
        // Log pages after which a commit also copies the log back into the file
        // (SQLite's own default); with NORMAL that is when the log is synced.
        int walAutoCheckpoint = 1000;
    };

    static sqliteDB* Share();
    static bool Create(char const* path);
    static bool Create(char const* path, const Settings& settings);
    static void Destroy();
    // Copies every commit in the write-ahead log into "UserData.db" itself and empties
    // the log, so the file alone (a backup, a support copy) holds the last save. Done
    // when the app goes to the background and when the store closes; does nothing
    // (and returns false) when no store is open.
    static bool Checkpoint();

    explicit sqliteDB(char const* path);
    sqliteDB(char const* path, const Settings& settings);
    ~sqliteDB();
    sqliteDB(const sqliteDB&) = delete;
    sqliteDB& operator=(const sqliteDB&) = delete;

    std::string getStringForKey(char const* key, char const* defaultValue);
    int getIntegerForKey(char const* key, int defaultValue);
    bool getBoolForKey(char const* key, bool defaultValue);
    double getDoubleForKey(char const* key, double defaultValue);

    void setStringForKey(char const* key, char const* value);
    void setIntegerForKey(char const* key, int value);
    void setBoolForKey(char const* key, bool value);
    void setDoubleForKey(char const* key, double value);

    void setBlobEnable();
    // Stores `count` bytes (0 is allowed and reads back as an empty value).
    bool setBlobForKey(char const* key, void* bytes, int count);
    // A new buffer (free() it) with the bytes, or null with count 0 when the key is
    // missing or its packet is damaged.
    void* getBlobForKey(char const* key, int& count);

    // Batches: every write between beginBatch() and commitBatch() lands in one
    // transaction, all or nothing. Batches nest; only the outermost one commits.
    // commitBatch() returns false (and nothing of the batch is stored) when a
    // write inside failed or the commit itself failed.
    bool beginBatch();
    bool commitBatch();
    void cancelBatch();

    // Scoped batch: commits on commit(), rolls back when left without it.
    class Batch {
    public:
        explicit Batch(sqliteDB* db);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        bool commit();

    private:
        sqliteDB* db_;
        bool open_;
    };

    bool checkpointLog();

    bool isValuesReady() const { return valuesReady_; }
    bool isBlobReady() const { return blobReady_; }
    // Where a damaged file found at start was moved (empty when none was).
    const std::string& movedAsidePath() const { return movedAside_; }

private:
    bool open(const std::string& path, const Settings& settings);
    // Runs one of the table-count queries; error receives SQLite's result code.
    bool tableExists(const char* countQuery, int* error);
    void ensureBlobTable();
    bool writeText(char const* key, const std::string& text);
    void noteFailure();
    // True (and the batch marked failed) when a write would land outside its batch.
    bool batchBroken();
    sqlite3_stmt* cached(sqlite3_stmt*& slot, const char* sql);
    void finalizeCached();

    sqlite3* db_ = nullptr;
    bool valuesReady_ = false;
    bool blobReady_ = false;
    int batchDepth_ = 0;
    bool batchFailed_ = false;
    sqlite3_stmt* readStmt_ = nullptr;
    sqlite3_stmt* writeStmt_ = nullptr;
    std::string movedAside_;
};
