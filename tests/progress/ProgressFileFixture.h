#pragma once
// Tests of what a save leaves in the record and the achievements' table: the shipped
// files (the catalogue ships inside the packed archive) and a record file of their own
// in a scratch folder, opened and closed whole around each child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/FileUtils.h"
#include "progress/AchievementInfo.h"
#include "shell/GameStart.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/TempDir.h"

class ProgressFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        engine::FileUtils::getInstance()->setResourceRoot(HUEDROP_ASSETS_DIR);
        GameStartSetUpFiles();  // the achievement catalogue ships inside the packed archive
        closeAll();
        path_ = dir_.file("UserData.db");
    }
    void TearDown() override { closeAll(); }

    // The record, loaded, and the achievements over the same file.
    static void openAll(const std::string& path) {
        sqliteDB::Create(path.c_str());
        GameData::Create();
        GameData::share()->Load();
        AchievementInfo::Create();
    }
    static void closeAll() {
        AchievementInfo::Destroy();
        GameData::Destroy();
        sqliteDB::Destroy();
    }
    // The record file and its logs are gone; the next open starts a fresh one.
    void removeStore() const {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path_ + suffix).c_str());
    }

    TempDir dir_;
    std::string path_;
};
