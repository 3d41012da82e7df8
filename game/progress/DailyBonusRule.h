#pragma once
// The daily gift's rules, kept apart from the screen so they are tested without nodes:
// when a new day has begun, and what a row of "DailyBonus.csv" gives.
#include <ctime>
#include <string>

class GameData;

namespace daily {

// A calendar date in the raw fields of the C library's local time, the form the last
// gift's date is stored in: years since 1900, month from 0, day of the month.
struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

CalendarDate DateOf(const std::tm& local);

// True when a new day has begun since the stored date: today's year is above the stored
// one, or else its month is above the stored month, or else its day above the stored
// day, each test on its own (a stored year later than today's does not stop the month
// and day tests). A date never stored (all zero) gives a gift on any real day.
bool IsNewDay(const CalendarDate& stored, const CalendarDate& today);

enum GiftType { kGiftCoins = 0, kGiftHammer = 1, kGiftHandsaw = 2, kGiftNone = -1 };

// More than this in one day's gift is a damaged table, not a gift.
constexpr int kMaxGiftCount = 999;

struct Gift {
    int type = kGiftNone;  // kGiftCoins, kGiftHammer, kGiftHandsaw or kGiftNone
    int count = 0;         // 1 to kMaxGiftCount when countValid
    bool countValid = false;
};

// The "type" and "count" cells read as decimal numbers truncated to int; an empty type
// cell reads as 0 (coins). A type other than 0, 1, 2 gives kGiftNone; a count that is not a number from 1 to kMaxGiftCount is
// not valid (the day offers nothing).
Gift ReadGift(const std::string& typeCell, const std::string& countCell);

// Adds the gift to the record's coins or tool stock. False (nothing added) for no gift,
// an invalid count, or a sum that would not fit the field.
bool AddGift(const Gift& gift, GameData& data);

}  // namespace daily
