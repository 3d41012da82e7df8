/*
 * Checks how the string table is chosen and read, using small string files written to a scratch
 * folder that serves as the resource root. The device language, replaced through an override,
 * decides the index, and the index decides the fonts; the file is either chosen along with it or
 * passed in by the caller. Table, override and file lookup are all process-wide state, so the
 * fixture resets them after each test.
 */
#include "util/LocalizedString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "support/TempDir.h"

namespace {

// A resource root of its own with one string file per language code.
class LocalizedStringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first: with an empty path the files below would be written to /pic at the
        // root of the file system.
        ASSERT_FALSE(root_.path().empty());
        root_.write("pic/StringEN.txt", "hello=Hello\nlevel=Level %d\n");
        root_.write("pic/StringTC.txt", "hello=\xE4\xBD\xA0\xE5\xA5\xBD\n");
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(root_.path());
        files->setSearchPaths({"pic", "sound", "fonts"});
    }
    // Leaves no instance behind, which the test that starts by expecting a null Share() depends
    // on. The scratch folder goes later, when the fixture object itself is destroyed.
    void TearDown() override {
        LocalizedString::Destroy();
        engine::setLanguageOverride("");
        engine::FileUtils::destroyInstance();
    }
    TempDir root_;
};

// 1 stands for a code containing CN and 2 for the TW and HK ones; everything else, the empty code
// included, is 0. This is the plain classification, before Create() decides which table to load.
TEST(LanguageQuery, ClassifiesBySubstring) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"zh_CN", 1}, {"CN", 1},    {"zh_TW", 2}, {"zh_HK", 2}, {"zh-Hant-HK", 2},
        {"en_US", 0}, {"ja_JP", 0}, {"fr_FR", 0}, {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalizedString::ClassifyLanguage(c.first), c.second) << c.first;
}

struct LanguageCase {
    const char* deviceLanguage;
    int index;
    const char* hello;
    const char* outlined;
    const char* plain;
};

// zh_CN is the case to watch: ClassifyLanguage gives 1 for it, but Create() without arguments ends
// up at index 2 with the TC texts and fonts.
TEST_F(LocalizedStringTest, DeviceLanguagePicksFileAndFonts) {
    const std::vector<LanguageCase> cases = {
        {"zh_TW", 2, "\xE4\xBD\xA0\xE5\xA5\xBD", "zz_tc_o.fnt", "zz_tc.fnt"},
        {"zh_HK", 2, "\xE4\xBD\xA0\xE5\xA5\xBD", "zz_tc_o.fnt", "zz_tc.fnt"},
        {"zh_CN", 2, "\xE4\xBD\xA0\xE5\xA5\xBD", "zz_tc_o.fnt", "zz_tc.fnt"},
        {"ja_JP", 0, "Hello", "star_en_o.fnt", "star_en.fnt"},
        {"fr_FR", 0, "Hello", "star_en_o.fnt", "star_en.fnt"},
    };
    for (const LanguageCase& c : cases) {
        engine::setLanguageOverride(c.deviceLanguage);
        // Each pass replaces the instance of the pass before, so the pointer from Share() has to
        // be fetched again after every Create().
        ASSERT_TRUE(LocalizedString::Create()) << c.deviceLanguage;
        LocalizedString* strings = LocalizedString::Share();
        ASSERT_NE(strings, nullptr);
        EXPECT_EQ(strings->GetLanguageIndex(), c.index) << c.deviceLanguage;
        EXPECT_STREQ(strings->GetString("hello"), c.hello) << c.deviceLanguage;
        EXPECT_STREQ(strings->GetFont(false), c.outlined) << c.deviceLanguage;
        EXPECT_STREQ(strings->GetFont(true), c.plain) << c.deviceLanguage;
    }
}

TEST_F(LocalizedStringTest, MissingFileLeavesKeysAsTexts) {
    engine::FileUtils::getInstance()->setResourceRoot(root_.file("nowhere"));
    engine::setLanguageOverride("en_US");
    EXPECT_FALSE(LocalizedString::Create());
    LocalizedString* strings = LocalizedString::Share();
    ASSERT_NE(strings, nullptr) << "the instance exists without a table";
    EXPECT_FALSE(strings->HasTable());
    const char* key = "hello";
    // Compares addresses, not letters: the very pointer passed in comes back, so the result lives
    // only as long as the caller's key.
    EXPECT_EQ(strings->GetString(key), key);
    EXPECT_STREQ(strings->GetFont(false), "star_en_o.fnt");
}

TEST_F(LocalizedStringTest, MissingKeyGivesTheKeyItself) {
    engine::setLanguageOverride("en_US");
    ASSERT_TRUE(LocalizedString::Create());
    const char* key = "noSuchKey";
    EXPECT_EQ(LocalizedString::Share()->GetString(key), key);
    // A null key takes the same route and comes back as null, so callers must be ready for that.
    EXPECT_EQ(LocalizedString::Share()->GetString(nullptr), nullptr);
}

TEST_F(LocalizedStringTest, CreateReplacesAndDestroyClears) {
    EXPECT_EQ(LocalizedString::Share(), nullptr);
    // With an explicit index the caller's choice stands: 1 stays 1 here, though a device set to
    // zh_CN ends up at 2.
    ASSERT_TRUE(LocalizedString::Create(1, const_cast<char*>("pic/StringTC.txt")));
    EXPECT_EQ(LocalizedString::Share()->GetLanguageIndex(), 1);
    EXPECT_STREQ(LocalizedString::Share()->GetLanguageCode(), "TC");

    // Index and file are independent: index 3 selects the JP fonts while the texts come from the
    // English file named here.
    ASSERT_TRUE(LocalizedString::Create(3, const_cast<char*>("pic/StringEN.txt")));
    EXPECT_STREQ(LocalizedString::Share()->GetString("hello"), "Hello");
    EXPECT_STREQ(LocalizedString::Share()->GetFont(false), "BOG_O_JP.fnt");
    EXPECT_STREQ(LocalizedString::Share()->GetFont(true), "BOG_JP.fnt");

    LocalizedString::Destroy();
    EXPECT_EQ(LocalizedString::Share(), nullptr);
    LocalizedString::Destroy();  // twice is harmless
}

TEST_F(LocalizedStringTest, OutOfRangeIndexFallsBackToEnglishTables) {
    // The indexes 0 to 3 are valid, so -1 and 4 lie just outside on either side. The stored index
    // itself becomes 0, which keeps later font and code lookups in range.
    for (int index : {-1, 4, 1000}) {
        LocalizedString::Create(index, const_cast<char*>("pic/StringEN.txt"));
        EXPECT_EQ(LocalizedString::Share()->GetLanguageIndex(), 0) << index;
        EXPECT_STREQ(LocalizedString::Share()->GetFont(false), "star_en_o.fnt") << index;
        EXPECT_STREQ(LocalizedString::Share()->GetLanguageCode(), "EN") << index;
    }
}

}  // namespace
