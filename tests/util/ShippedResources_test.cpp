// The string files and tables the game ships, read the way the game reads them: through the
// file lookup with the start-up search paths and the packed archive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "shell/GameStart.h"
#include "util/LocalizedString.h"
#include "util/SafeFormat.h"
#include "util/xnCSVReader.h"
#include "util/xnExtstrMini.h"

namespace {

// Gives each test the file service in the state the game has after start-up, and takes it down
// again afterwards.
class ShippedResources : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setResourceRoot(HUEDROP_ASSETS_DIR);
        // The start-up file set-up: search paths and the packed archive, where these files live.
        GameStartSetUpFiles();
        // Fetched after the set-up has run, so the tests use the instance that is in place once it
        // has finished.
        files_ = engine::FileUtils::getInstance();
    }
    // The string table, the language override and the file service are shared by the whole
    // process, so anything left here would reach the next test. files_ must not be used after this
    // point.
    void TearDown() override {
        LocalizedString::Destroy();
        engine::setLanguageOverride("");
        engine::FileUtils::destroyInstance();
    }
    // Uses the same lookup as the game, so a file that exists only in the packed archive counts as
    // found. The caller owns the bytes, which must be freed with delete[].
    bool found(const char* name) {
        unsigned long size = 0;
        std::unique_ptr<unsigned char[]> bytes(files_->getFileData(name, "rb", &size));
        return bytes != nullptr;
    }

    // The table bytes as the achievement model and the daily bonus hand them over.
    bool loadTable(const char* name, xnCSVReader& reader) {
        unsigned long size = 0;
        unsigned char* bytes = files_->getFileData(name, "r", &size);
        // A missing file gives null bytes, which Create refuses, so the result is false and no
        // separate check is needed.
        const bool loaded = reader.Create(reinterpret_cast<char*>(bytes), static_cast<int>(size), "");
        // The buffer can go at once because the reader keeps its own copy of the cells. Deleting
        // null does nothing.
        delete[] bytes;
        return loaded;
    }

    engine::FileUtils* files_ = nullptr;
};

// A missing file skips the test instead of failing it. GTEST_SKIP returns from the function it
// stands in, so the macro has to be used directly in the test body and not in a helper.
#define SKIP_UNLESS_SHIPPED(name)                                                                        \
    if (!found(name))                                                                                    \
    GTEST_SKIP() << "\"" << (name) << "\" is not under " << HUEDROP_ASSETS_DIR                           \
                 << " yet (the resource generator has not produced it)"

// Every key the screens look up, with the arguments of the ones used as formats (null: shown as is).
const std::vector<std::pair<const char*, const char*>> kKeys = {
    {"linkMsg", "dd"},     {"GoodJob", nullptr},      {"Great", nullptr},       {"cool", nullptr},
    {"Awesome", nullptr},  {"bonusMsg", "d"},         {"completed", "d"},       {"failed", "d"},
    {"yourscore", nullptr},     {"Replay", nullptr},            {"level", nullptr},            {"scoreTitle", nullptr},
    {"bastScore", nullptr},     {"taget", nullptr},             {"tool1", nullptr},            {"tool2", nullptr},
    {"LevelNumber", "d"},  {"LevelNumber_s", "d"},    {"achi_title", nullptr},       {"achi_reward", nullptr},
    {"achi_compiled", nullptr}, {"Daily_bonus", nullptr},       {"shop_title", nullptr},       {"Free", nullptr},
    {"unknow", nullptr},        {"IAP_SUCCESS", nullptr},       {"IAP_Error", "s"},       {"backMsg", nullptr},
    // the desktop's own texts and its sandbox's
    {"backMsg_desktop", nullptr}, {"sandbox_label", nullptr}, {"sandbox_video", nullptr},
    {"sandbox_video_left", "d"}, {"sandbox_skip", nullptr}, {"sandbox_close", nullptr}, {"sandbox_store", nullptr},
    {"sandbox_pack", "d"}, {"sandbox_approve", nullptr}, {"sandbox_decline", nullptr}, {"sandbox_fail", nullptr},
    {"sandbox_declined_error", nullptr}, {"sandbox_failed_error", nullptr}, {"sandbox_leaderboard", nullptr},
    {"sandbox_no_scores", nullptr}, {"sandbox_interstitial", nullptr}, {"sandbox_banner", nullptr},
    {"sandbox_medium_ad", nullptr}, {"sandbox_notice", nullptr},
};

// The fixture derives from the plain Test class, so the file name parameter has to come in through
// WithParamInterface.
class ShippedStringFile : public ShippedResources, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedStringFile, HasEveryKeyWithFormatsThatMatchTheirArguments) {
    const char* name = GetParam();
    SKIP_UNLESS_SHIPPED(name);
    xnExtstrMini* table = xnExtstrMini::Import(name);
    ASSERT_NE(table, nullptr) << name;
    for (const auto& key : kKeys) {
        const char* text = table->ReadString(key.first);
        // Compares addresses, not characters: for a missing key ReadString returns the same
        // pointer it was given.
        EXPECT_NE(text, key.first) << name << " lacks \"" << key.first << "\"";
        // A missing key is already reported, and its own name should not go through the checks for
        // texts.
        if (text == key.first) continue;
        EXPECT_NE(*text, '\0') << name << ": \"" << key.first << "\" is empty";
        if (key.second) {
            // The format helpers leave a text that does not fit its arguments unformatted, so a
            // wrong translation would show a raw %d on screen. For "linkMsg" the text needs
            // exactly two int conversions.
            EXPECT_TRUE(FormatArgsMatch(text, key.second))
                << name << ": \"" << key.first << "\" = \"" << text << "\" does not take \"" << key.second << "\"";
        }
    }
    table->Free();
}

INSTANTIATE_TEST_SUITE_P(Assets, ShippedStringFile, ::testing::Values("pic/StringEN.txt", "pic/StringTC.txt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // path itself cannot serve. Names must also be unique: a third
                             // language file would come out as "EN" again and needs a case of its
                             // own here.
                             return std::string(std::string(info.param).find("TC") != std::string::npos ? "TC" : "EN");
                         });

// The override has to be set before Create, and Create has to run again after each change, because
// that is when the file is chosen.
TEST_F(ShippedResources, DeviceLanguageChoosesTheShippedFile) {
    SKIP_UNLESS_SHIPPED("pic/StringEN.txt");
    SKIP_UNLESS_SHIPPED("pic/StringTC.txt");
    engine::setLanguageOverride("en_US");
    ASSERT_TRUE(LocalizedString::Create());
    // Copied into a string because the next Create loads another table, after which the old
    // pointer must not be relied on.
    const std::string english = LocalizedString::Share()->GetString("shop_title");
    engine::setLanguageOverride("zh_TW");
    ASSERT_TRUE(LocalizedString::Create());
    EXPECT_EQ(LocalizedString::Share()->GetLanguageIndex(), 2);
    EXPECT_NE(std::string(LocalizedString::Share()->GetString("shop_title")), english)
        << "the Traditional Chinese file should have its own texts";
}

// backMsg has a desktop text and shop_title has none, so the two keys cover both outcomes. The
// variant is switched on the same table without a new Create.
TEST_F(ShippedResources, TheDesktopVariantReplacesOnlyTheTextsItHas) {
    SKIP_UNLESS_SHIPPED("pic/StringEN.txt");
    engine::setLanguageOverride("en_US");
    ASSERT_TRUE(LocalizedString::Create());
    const LocalizedString* strings = LocalizedString::Share();
    const std::string phone = strings->GetString("backMsg");
    const std::string title = strings->GetString("shop_title");
    LocalizedString::SetVariant("desktop");
    const std::string desktop = strings->GetString("backMsg");
    const std::string desktopTitle = strings->GetString("shop_title");
    // Cleared before the checks, so that the last one can show the phone's text coming back.
    LocalizedString::SetVariant("");
    EXPECT_EQ(phone, "Press back again to quit");
    EXPECT_NE(desktop.find("Escape"), std::string::npos) << desktop;
    EXPECT_EQ(desktopTitle, title) << "a key without a desktop text keeps the phone's";
    EXPECT_EQ(strings->GetString("backMsg"), phone);
}

// Reads the number as a double and cuts off the fraction, so "10" and "10.0" both give 10. Text
// that does not start with a number, an empty cell included, gives 0. The value has to fit an int.
int asInt(const std::string& text) { return static_cast<int>(std::strtod(text.c_str(), nullptr)); }

TEST_F(ShippedResources, AchievementTableHasFifteenRisingAchievements) {
    SKIP_UNLESS_SHIPPED("Achievement.csv");
    xnCSVReader reader;
    ASSERT_TRUE(loadTable("Achievement.csv", reader));
    // An ASSERT, since with another count the loop would report the same problem again for each
    // row.
    ASSERT_EQ(reader.GetRowCount(), 15);
    for (int row = 0; row < 15; ++row) {
        EXPECT_EQ(std::strtoul(reader.FindValue(row, std::string("ID")).c_str(), nullptr, 10),
                  static_cast<unsigned long>(row + 1))
            << "ids run from 1 to 15";
        for (const char* column : {"Achievement_Name_EN", "Achievement_Name_TC", "Achievement_Name_JP", "Icon"})
            EXPECT_FALSE(reader.FindValue(row, std::string(column)).empty()) << "row " << row << " " << column;
        // Starting at 0 forces the first target to be at least 1, and each later one must be
        // strictly larger: 10, 20, 20 fails at the third stage. A missing column reads as 0 and
        // fails as well.
        int previous = 0;
        for (int stage = 1; stage <= 5; ++stage) {
            // The zero is part of the fixed prefix, so this gives Target_01 to Target_05 and holds
            // only for single-digit stages.
            const std::string column = "Target_0" + std::to_string(stage);
            const int target = asInt(reader.FindValue(row, column));
            EXPECT_GT(target, previous) << "row " << row << " " << column;
            previous = target;
        }
    }
}

TEST_F(ShippedResources, DailyBonusTableHasSevenGifts) {
    SKIP_UNLESS_SHIPPED("DailyBonus.csv");
    xnCSVReader reader;
    ASSERT_TRUE(loadTable("DailyBonus.csv", reader));
    ASSERT_EQ(reader.GetRowCount(), 7);
    for (int row = 0; row < 7; ++row) {
        const int type = asInt(reader.FindValue(row, std::string("type")));
        EXPECT_TRUE(type >= 0 && type <= 2) << "row " << row << " type " << type;
        // An absent or non-numeric count reads as 0, so this check also catches a missing column.
        EXPECT_GT(asInt(reader.FindValue(row, std::string("count"))), 0) << "row " << row;
        EXPECT_FALSE(reader.FindValue(row, std::string("Icon")).empty()) << "row " << row;
    }
}

}  // namespace
