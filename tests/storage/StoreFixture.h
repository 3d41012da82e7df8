#pragma once
// Points the writable directory at a fresh temporary folder for each test, so the
// store's "UserData.db" is created there; removes the folder afterwards.
#include <ftw.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

namespace storage_test {

inline int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path);
}

inline bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeText(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/huedrop-storage-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        engine::FileUtils::getInstance()->setWritablePath(dir_);
        sqliteDB::Destroy();
        GameData::Destroy();
    }

    void TearDown() override {
        GameData::Destroy();
        sqliteDB::Destroy();
        if (!dir_.empty()) ::nftw(dir_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    // The store's file, as Share() names it.
    std::string dbPath() const { return dir_ + "/UserData.db"; }
    // Closes the store so its file can be read, changed or reopened from outside.
    void closeStore() { sqliteDB::Destroy(); }

    std::string dir_;
};

}  // namespace storage_test
