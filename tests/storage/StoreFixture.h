#pragma once
// Points the writable directory at a fresh temporary folder for each test, so the
// store's "UserData.db" is created there; removes the folder afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/TempDir.h"

namespace storage_test {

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
        ASSERT_FALSE(dir_.path().empty());
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        sqliteDB::Destroy();
        GameData::Destroy();
    }

    void TearDown() override {
        GameData::Destroy();
        sqliteDB::Destroy();
    }

    // The store's file, as Share() names it.
    std::string dbPath() const { return dir_.file("UserData.db"); }
    // Closes the store so its file can be read, changed or reopened from outside.
    void closeStore() { sqliteDB::Destroy(); }

    // The folder goes when the fixture does, after TearDown has closed the store.
    TempDir dir_;
};

}  // namespace storage_test
