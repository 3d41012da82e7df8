// The achievement names and their one table of what counts each, against the shipped
// catalogue: every id of "Achievement.csv" has its row and no row names an id the
// catalogue lacks, so a 16th achievement added to one and not the other fails here.
#include "ModelFixture.h"

#include <set>

#include "progress/AchievementIds.h"

using progress_test::ModelFixture;

class AchievementIdsTest : public ModelFixture {};

TEST_F(AchievementIdsTest, TheTableCoversTheShippedCatalogueInIdOrder) {
    AchievementInfo* info = loadShipped();
    ASSERT_EQ(info->GetCount(), achievement::kCount);
    int expectedId = 1;
    for (const achievement::Row& row : achievement::kTable) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.id, expectedId++);
        EXPECT_NE(info->GetAchievement(row.id), nullptr);
    }
    EXPECT_EQ(info->GetAchievement(achievement::kCount + 1), nullptr);
}

TEST(AchievementIds, WhatCountsEach) {
    struct Case {
        int id;
        achievement::Counts counts;
    };
    const Case cases[] = {
        {achievement::kLevelReached, achievement::Counts::LevelReached},
        {achievement::kHammerUses, achievement::Counts::HammerUses},
        {achievement::kReshuffleUses, achievement::Counts::ReshuffleUses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(achievement::kTable[c.id - 1].counts, c.counts);
        EXPECT_EQ(achievement::kTable[c.id - 1].icon, -1);
    }
    // Each tile picture has its own achievement, and only tile rows carry a picture.
    std::set<int> tileIds;
    for (int icon = 0; icon < achievement::kTileIcons; ++icon) {
        SCOPED_TRACE(icon);
        const int id = achievement::OfTileIcon(icon);
        EXPECT_EQ(id, achievement::kFirstTileIcon + icon);
        EXPECT_EQ(achievement::kTable[id - 1].counts, achievement::Counts::TilesRemoved);
        tileIds.insert(id);
    }
    EXPECT_EQ(tileIds.size(), static_cast<std::size_t>(achievement::kTileIcons));
    for (const int icon : {-1, achievement::kTileIcons, 99}) EXPECT_EQ(achievement::OfTileIcon(icon), 0) << icon;
}
