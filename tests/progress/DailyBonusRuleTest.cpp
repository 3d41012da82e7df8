// The daily gift's rules without a screen: the new-day test over a table of dates,
// reading a row of the table, and paying it.
#include <gtest/gtest.h>

#include <climits>

#include "progress/DailyBonusRule.h"
#include "storage/GameData.h"

using daily::CalendarDate;

namespace {

// Dates as people write them, turned into the stored raw form.
CalendarDate on(int year, int month, int day) { return CalendarDate{year - 1900, month - 1, day}; }

}  // namespace

// The rows that set the clock back pin the rule down: a gift is due when the year, the month or
// the day is greater than the stored one, each compared alone. A plain "is today later" comparison
// would pass the ordinary turns but fail those rows.
TEST(DailyBonusRule, NewDayOverATableOfDates) {
    struct Case {
        const char* what;
        CalendarDate stored;
        CalendarDate today;
        bool offered;
    };
    // Traced in raw form, stored 2026-03-05 is {126, 2, 5} and today 2026-02-10 is {126, 1, 10}:
    // the year is equal and the month lower, but day 10 is above 5, so a gift is offered. With
    // 2026-02-03 the day is lower too, and nothing is.
    const Case cases[] = {
        {"first start: nothing stored", CalendarDate{}, on(2026, 1, 1), true},
        {"year turn", on(2025, 12, 31), on(2026, 1, 1), true},
        {"month turn", on(2026, 1, 31), on(2026, 2, 1), true},
        {"day turn", on(2026, 3, 5), on(2026, 3, 6), true},
        {"a year later, earlier month and day", on(2025, 11, 30), on(2026, 1, 2), true},
        {"same day", on(2026, 3, 5), on(2026, 3, 5), false},
        // Each test on its own: an earlier month does not stop the day test, nor an
        // earlier year the month and day tests.
        {"clock set back, later day of an earlier month", on(2026, 3, 5), on(2026, 2, 10), true},
        {"clock set back, earlier day of an earlier month", on(2026, 3, 5), on(2026, 2, 3), false},
        {"clock set back, same day of an earlier month", on(2026, 3, 5), on(2026, 2, 5), false},
        {"clock set back a year, later month", on(2026, 3, 5), on(2025, 12, 1), true},
        {"clock set back a year, same month, later day", on(2026, 3, 5), on(2025, 3, 6), true},
        {"clock set back a year, earlier month and day", on(2026, 3, 5), on(2025, 1, 2), false},
        {"clock set back a day", on(2026, 3, 5), on(2026, 3, 4), false},
        {"damaged far-future year, later month", CalendarDate{8000, 2, 5}, on(2026, 4, 1), true},
        {"damaged far-future year, later day", CalendarDate{8000, 2, 5}, on(2026, 3, 6), true},
        {"damaged far-future year, same month and day", CalendarDate{8000, 2, 5}, on(2026, 3, 5), false},
        {"year 0 stored with a late month and day", CalendarDate{0, 11, 31}, on(2026, 1, 1), true},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the text names
    // the row that failed.
    for (const Case& c : cases) EXPECT_EQ(daily::IsNewDay(c.stored, c.today), c.offered) << c.what;
}

// The fields pass through unconverted: 126 counts from 1900 and month 0 is January, so this is
// 2026-01-31. The weekday is set to 6, which none of the expected values equals, so reading it by
// mistake would show.
TEST(DailyBonusRule, DateComesFromTheRawLocalTimeFields) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 0;
    t.tm_mday = 31;
    t.tm_wday = 6;
    const CalendarDate d = daily::DateOf(t);
    EXPECT_EQ(d.year, 126);
    EXPECT_EQ(d.month, 0);
    EXPECT_EQ(d.day, 31);
}

// Both cells arrive as text. The type is cut to a whole number and becomes kGiftNone when it names
// no known gift; a count is good from 1 to 999 after cutting, and a bad one reads as 0.
TEST(DailyBonusRule, ReadingARow) {
    struct Case {
        const char* type;
        const char* count;
        int wantType;
        int wantCount;
        bool valid;
    };
    // The valid flag speaks of the count alone, so type "3" with count "2" is valid though it pays
    // nothing. An empty type reads as 0, which is coins, while the word "coins" is no number and
    // gives kGiftNone.
    const Case cases[] = {
        {"0", "10", daily::kGiftCoins, 10, true},
        {"1", "2.7", daily::kGiftHammer, 2, true},  // truncated
        {"2", "1", daily::kGiftHandsaw, 1, true},
        {"2.9", "999", daily::kGiftHandsaw, 999, true},
        {"3", "2", daily::kGiftNone, 2, true},  // shown, pays nothing
        {"-1", "2", daily::kGiftNone, 2, true},
        {"0", "0", daily::kGiftCoins, 0, false},
        {"0", "0.9", daily::kGiftCoins, 0, false},
        {"0", "-5", daily::kGiftCoins, 0, false},
        {"0", "1000", daily::kGiftCoins, 0, false},
        {"0", "1e30", daily::kGiftCoins, 0, false},  // would not even fit an int
        {"0", "-1e30", daily::kGiftCoins, 0, false},
        {"0", "nan", daily::kGiftCoins, 0, false},
        {"0", "inf", daily::kGiftCoins, 0, false},
        {"0", "", daily::kGiftCoins, 0, false},  // a row the table lacks
        {"", "", daily::kGiftCoins, 0, false},  // a row the table lacks reads as empty cells
        {"", "4", daily::kGiftCoins, 4, true},  // an empty type reads as 0
        {"1e30", "3", daily::kGiftNone, 3, true},
        {"coins", "3", daily::kGiftNone, 3, true},
    };
    for (const Case& c : cases) {
        const daily::Gift gift = daily::ReadGift(c.type, c.count);
        EXPECT_EQ(gift.type, c.wantType) << c.type << " / " << c.count;
        EXPECT_EQ(gift.count, c.wantCount) << c.type << " / " << c.count;
        EXPECT_EQ(gift.countValid, c.valid) << c.type << " / " << c.count;
    }
}

// Checking all three balances in each row catches a gift paid into the wrong field as well as one
// not paid. Hammers go to item_01 and handsaws to item_02.
TEST(DailyBonusRule, PayingAddsToTheRightFieldOnly) {
    struct Case {
        const char* type;
        const char* count;
        int coins, hammer, handsaw;
        bool paid;
    };
    // Row "1" / "2.7" is cut to 2 hammers, so 3 + 2 = 5 while the other two balances stay. The
    // unpaid rows cover an unknown type, a count below the range and one above it.
    const Case cases[] = {
        {"0", "10", 20, 3, 3, true},  {"1", "2.7", 10, 5, 3, true}, {"2", "1", 10, 3, 4, true},
        {"3", "2", 10, 3, 3, false},  {"0", "-5", 10, 3, 3, false}, {"1", "100000", 10, 3, 3, false},
        {"", "4", 14, 3, 3, true},
    };
    for (const Case& c : cases) {
        // A new record for each row keeps one row's payment out of the next row's sums.
        GameData data;  // 10 coins, 3 of each tool
        EXPECT_EQ(daily::AddGift(daily::ReadGift(c.type, c.count), data), c.paid) << c.type << " / " << c.count;
        EXPECT_EQ(data.coins, c.coins) << c.type << " / " << c.count;
        EXPECT_EQ(data.item_01, c.hammer) << c.type << " / " << c.count;
        EXPECT_EQ(data.item_02, c.handsaw) << c.type << " / " << c.count;
    }
}

// A gift that does not fit is refused whole, neither cut down to the room left nor added, since
// signed overflow is undefined in C++. Adding 10 to INT_MAX - 5 would pass the limit by 5; adding
// 5 lands exactly on it and is paid.
TEST(DailyBonusRule, ABalanceAtItsLimitIsNotWrappedAround) {
    GameData data;
    data.coins = INT_MAX - 5;
    EXPECT_FALSE(daily::AddGift(daily::ReadGift("0", "10"), data));
    EXPECT_EQ(data.coins, INT_MAX - 5);
    // This uses the same record, so it also relies on the refused gift having left the balance
    // untouched.
    EXPECT_TRUE(daily::AddGift(daily::ReadGift("0", "5"), data));
    EXPECT_EQ(data.coins, INT_MAX);
}
