// The daily gift's flow without a screen: what a check offers from the stored date,
// today and the table, whether it stores today's date, and paying the offer as one
// batch that raises the balances' signal once, and not at all when the store refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "progress/DailyBonusFlow.h"
#include "progress/LastGiftDate.h"
#include "storage/RawDatabase.h"
#include "storage/StoreFixture.h"

using daily::CalendarDate;
using storage_test::RawDatabase;

namespace {

struct Day {
    int year, month, day;  // as people write them; year 0: nothing stored
};

// Local noon of the day, with its weekday filled in.
std::tm noonOf(Day d) {
    std::tm t{};
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    std::mktime(&t);
    return t;
}

CalendarDate raw(Day d) { return d.year ? CalendarDate{d.year - 1900, d.month - 1, d.day} : CalendarDate{}; }

const char* const kHeader = "text,int,int,picture\nday,type,count,Icon\n";
// Every day sensible.
const char* const kWeek =
    "Sun,0,10,gift_coins\nMon,0,3,gift_coins\nTue,1,1,gift_hammer\nWed,0,5,gift_coins\n"
    "Thu,2,1,gift_wand\nFri,0,5,gift_coins\nSat,1,2,gift_hammer\n";
// Thursday asks for a negative count, Friday for an absurd one, Saturday is missing.
const char* const kDamaged =
    "Sun,0,10,gift_coins\nMon,0,3,gift_coins\nTue,1,1,gift_hammer\nWed,0,5,gift_coins\n"
    "Thu,0,-50,gift_coins\nFri,0,1e12,gift_coins\n";

// A loader that hands out a table of the given rows (none for null) and counts the asks.
daily::GiftFlow::TableLoader tableOf(const char* rows, int* loads) {
    return [rows, loads]() -> std::unique_ptr<xnCSVReader> {
        ++*loads;
        if (!rows) return nullptr;
        const std::string text = std::string(kHeader) + rows;
        auto table = std::make_unique<xnCSVReader>();
        if (!table->Create(text.data(), static_cast<int>(text.size()), std::string())) return nullptr;
        return table;
    };
}

class Listener : public engine::Ref {
public:
    Listener() { engine::NotificationCenter::getInstance()->addObserver(this, &Listener::heard, "ON_UPDATE_TOOLS"); }
    ~Listener() override { engine::NotificationCenter::getInstance()->removeObserver(this, "ON_UPDATE_TOOLS"); }
    void heard(engine::Ref*) { ++posts; }
    int posts = 0;
};

class DailyBonusFlowTest : public storage_test::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        GameData::Create();
        GameData::share()->Load();  // 10 coins, 3 of each tool
    }
    static CalendarDate stored() { return daily::LoadLastGiftDate(sqliteDB::Share()); }
    // An empty store and a record loaded from it, for the next case.
    void freshStore() {
        GameData::Destroy();
        closeStore();
        for (const char* suffix : {"", "-wal", "-shm"}) std::remove((dbPath() + suffix).c_str());
        GameData::Create();
        GameData::share()->Load();
    }
};

}  // namespace

TEST_F(DailyBonusFlowTest, WhatACheckOffersAndWhetherItStoresTheDate) {
    struct Case {
        const char* what;
        Day stored;
        Day today;
        const char* rows;  // null: no table
        bool offered;
        int row;
        int count;
        const char* picture;
        int loads;  // the table is read only on a new day
    };
    // 2026-01-04 is a Sunday, 2026-01-01 a Thursday.
    const Case cases[] = {
        {"first start", {0, 0, 0}, {2026, 1, 4}, kWeek, true, 0, 10, "gift_coins.png", 1},
        {"day turn", {2025, 12, 31}, {2026, 1, 1}, kWeek, true, 4, 1, "gift_wand.png", 1},
        {"Saturday", {2026, 1, 9}, {2026, 1, 10}, kWeek, true, 6, 2, "gift_hammer.png", 1},
        {"same day", {2026, 1, 4}, {2026, 1, 4}, kWeek, false, -1, 0, "", 0},
        {"clock set back a day", {2026, 1, 5}, {2026, 1, 4}, kWeek, false, -1, 0, "", 0},
        {"same day, no table", {2026, 1, 4}, {2026, 1, 4}, nullptr, false, -1, 0, "", 0},
        {"new day, no table", {2025, 12, 31}, {2026, 1, 1}, nullptr, false, -1, 0, "", 1},
        {"new day, a negative count", {2025, 12, 31}, {2026, 1, 1}, kDamaged, false, -1, 0, "", 1},
        {"new day, an absurd count", {2025, 12, 31}, {2026, 1, 2}, kDamaged, false, -1, 0, "", 1},
        {"new day, the row is missing", {2025, 12, 31}, {2026, 1, 3}, kDamaged, false, -1, 0, "", 1},
        {"new day, a sound row of a damaged table", {2025, 12, 31}, {2026, 1, 4}, kDamaged, true, 0, 10,
         "gift_coins.png", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored.year) {
            ASSERT_TRUE(daily::SaveLastGiftDate(sqliteDB::Share(), raw(c.stored)));
        }
        int loads = 0;
        daily::GiftFlow flow(tableOf(c.rows, &loads));
        EXPECT_EQ(flow.Check(sqliteDB::Share(), noonOf(c.today)), c.offered);
        EXPECT_EQ(flow.offered(), c.offered);
        EXPECT_EQ(flow.row(), c.row);
        EXPECT_EQ(flow.gift().count, c.count);
        EXPECT_EQ(flow.picture(), c.picture);
        EXPECT_EQ(flow.hasTable(), c.offered) << "a table is kept only for an open offer";
        EXPECT_EQ(loads, c.loads);
        EXPECT_EQ(flow.dateSaved(), c.offered);
        const CalendarDate now = stored();
        const CalendarDate want = raw(c.offered ? c.today : c.stored);
        EXPECT_EQ(now.year, want.year);
        EXPECT_EQ(now.month, want.month);
        EXPECT_EQ(now.day, want.day);
        // A second check the same day offers nothing once the date is stored.
        if (c.offered) {
            EXPECT_FALSE(flow.Check(sqliteDB::Share(), noonOf(c.today)));
        }
        freshStore();
    }
}

// The store busy at the check: the offer still shows (the player is not punished for
// the store), but the date is not stored, so the next start asks again.
TEST_F(DailyBonusFlowTest, ADateTheStoreRefusesIsReported) {
    int loads = 0;
    daily::GiftFlow flow(tableOf(kWeek, &loads));
    sqliteDB::Share();
    {
        RawDatabase other(dbPath());
        ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
        EXPECT_TRUE(flow.Check(sqliteDB::Share(), noonOf({2026, 1, 4})));
        other.exec("ROLLBACK");
    }
    EXPECT_FALSE(flow.dateSaved());
    EXPECT_EQ(stored().year, 0);
}

TEST_F(DailyBonusFlowTest, PayingIsOneBatchAndSignalsOnceWhenKept) {
    struct Case {
        const char* what;
        const char* sunday;  // the row offered
        bool refused;        // another connection holds the store when the OK comes
        bool paid;
        int coins, hammer, handsaw;  // in the record and in the store afterwards
        int posts;
        bool stillOffered;
    };
    const Case cases[] = {
        {"coins", "Sun,0,10,gift_coins\n", false, true, 20, 3, 3, 1, false},
        {"a hammer", "Sun,1,2,gift_hammer\n", false, true, 10, 5, 3, 1, false},
        {"a handsaw", "Sun,2,1,gift_wand\n", false, true, 10, 3, 4, 1, false},
        {"a type that is no gift", "Sun,3,2,gift_coins\n", false, false, 10, 3, 3, 0, false},
        {"refused by the store", "Sun,0,10,gift_coins\n", true, false, 10, 3, 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int loads = 0;
        daily::GiftFlow flow(tableOf(c.sunday, &loads));
        ASSERT_TRUE(flow.Check(sqliteDB::Share(), noonOf({2026, 1, 4})));
        GameData& data = *GameData::share();
        Listener listener;
        bool paid = false;
        if (c.refused) {
            RawDatabase other(dbPath());
            ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
            paid = flow.Pay(data);
            other.exec("ROLLBACK");
        } else {
            paid = flow.Pay(data);
        }
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(listener.posts, c.posts);
        EXPECT_EQ(flow.offered(), c.stillOffered);
        EXPECT_EQ(data.coins, c.coins) << "the record holds what the store holds";
        EXPECT_EQ(data.item_01, c.hammer);
        EXPECT_EQ(data.item_02, c.handsaw);
        {
            RawDatabase file(dbPath());
            EXPECT_EQ(file.value("coins"), c.posts ? std::to_string(c.coins) : "<missing>");
            EXPECT_EQ(file.value("item_01"), c.posts ? std::to_string(c.hammer) : "<missing>");
            EXPECT_EQ(file.value("item_02"), c.posts ? std::to_string(c.handsaw) : "<missing>");
        }
        // Once paid (or spent) nothing more is paid; a refused gift pays once when asked again.
        EXPECT_EQ(flow.Pay(data), c.refused);
        EXPECT_EQ(listener.posts, c.posts + (c.refused ? 1 : 0));
        if (c.refused) {
            EXPECT_EQ(data.coins, 20);
        }
        freshStore();
    }
}

TEST_F(DailyBonusFlowTest, NothingIsPaidWithoutAnOffer) {
    int loads = 0;
    daily::GiftFlow flow(tableOf(kWeek, &loads));
    Listener listener;
    EXPECT_FALSE(flow.Pay(*GameData::share()));
    ASSERT_TRUE(daily::SaveLastGiftDate(sqliteDB::Share(), raw({2026, 1, 4})));
    EXPECT_FALSE(flow.Check(sqliteDB::Share(), noonOf({2026, 1, 4})));
    EXPECT_FALSE(flow.Pay(*GameData::share()));
    EXPECT_EQ(GameData::share()->coins, 10);
    EXPECT_EQ(listener.posts, 0);
}
