#pragma once
// Model tests of the achievements: a scratch folder is both the resource root (for a
// catalogue of the test's own) and the writable directory (for "UserData.db").
#include <gtest/gtest.h>

#include <string>

#include "engine/FileUtils.h"
#include "progress/AchievementInfo.h"
#include "shell/GameStart.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "support/TempDir.h"
#include "util/LocalizedString.h"

namespace progress_test {

// Two header lines (column count, names), then one row per line.
inline std::string catalogue(const std::string& rows) {
    return "int,text,text,text,picture,int,int,int,int,int\n"
           "ID,Achievement_Name_EN,Achievement_Name_TC,Achievement_Name_JP,Icon,"
           "Target_01,Target_02,Target_03,Target_04,Target_05\n" +
           rows;
}

class ModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        reset();
        engine::FileUtils::getInstance()->setWritablePath(dir_.path());
        engine::FileUtils::getInstance()->setResourceRoot(dir_.path());
    }
    void TearDown() override { reset(); }

    static void reset() {
        AchievementInfo::Destroy();
        GameData::Destroy();
        sqliteDB::Destroy();
        LocalizedString::Destroy();
        engine::FileUtils::destroyInstance();  // a fresh look-up service, no archive mounted
    }

    // The model over a catalogue written into the resource root.
    AchievementInfo* loadCatalogue(const std::string& rows) {
        dir_.write("Achievement.csv", catalogue(rows));
        engine::FileUtils::getInstance()->purgeCachedEntries();
        AchievementInfo::Destroy();
        return AchievementInfo::Create();
    }

    // The shipped catalogue.
    AchievementInfo* loadShipped() {
        engine::FileUtils::getInstance()->setResourceRoot(HUEDROP_ASSETS_DIR);
        GameStartSetUpFiles();  // the catalogue ships inside the packed archive
        AchievementInfo::Destroy();
        return AchievementInfo::Create();
    }

    // Closes and reopens everything, as a restart of the app does.
    void restart() {
        AchievementInfo::Destroy();
        GameData::Destroy();
        sqliteDB::Destroy();
        GameData::Create();
        GameData::share()->Load();
        AchievementInfo::Create();
    }

    std::string dbPath() const { return dir_.file("UserData.db"); }

    TempDir dir_;
};

}  // namespace progress_test
