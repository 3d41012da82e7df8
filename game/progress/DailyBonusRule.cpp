#include "progress/DailyBonusRule.h"

#include <climits>
#include <cstdlib>

#include "storage/GameData.h"

namespace daily {

namespace {

// The cell as a decimal number truncated toward zero, when it lies in [low, high];
// anything else (not a number, NaN, out of range) gives false.
bool truncatedInRange(const std::string& cell, double low, double high, int& out) {
    const char* text = cell.c_str();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text) return false;
    // Truncation first, so 0.5 counts as 0 and 2.7 as 2; NaN fails both comparisons.
    if (!(value >= low - 1 && value < high + 1)) return false;
    const int whole = static_cast<int>(value);
    if (whole < low || whole > high) return false;
    out = whole;
    return true;
}

}  // namespace

CalendarDate DateOf(const std::tm& local) {
    CalendarDate date;
    date.year = local.tm_year;
    date.month = local.tm_mon;
    date.day = local.tm_mday;
    return date;
}

bool IsNewDay(const CalendarDate& stored, const CalendarDate& today) {
    // Three tests, each on its own: a later stored year does not stop the month test,
    // nor a later stored month the day test.
    if (today.year > stored.year) return true;
    if (today.month > stored.month) return true;
    return today.day > stored.day;
}

Gift ReadGift(const std::string& typeCell, const std::string& countCell) {
    Gift gift;
    int type = kGiftNone;
    // An empty cell reads as 0, as the string-to-double reading gives: coins.
    if (typeCell.empty()) gift.type = kGiftCoins;
    else if (truncatedInRange(typeCell, kGiftCoins, kGiftHandsaw, type)) gift.type = type;
    gift.countValid = truncatedInRange(countCell, 1, kMaxGiftCount, gift.count);
    if (!gift.countValid) gift.count = 0;
    return gift;
}

bool AddGift(const Gift& gift, GameData& data) {
    if (!gift.countValid) return false;
    int* field = nullptr;
    switch (gift.type) {
        case kGiftCoins: field = &data.coins; break;
        case kGiftHammer: field = &data.item_01; break;
        case kGiftHandsaw: field = &data.item_02; break;
        default: return false;
    }
    if (*field > INT_MAX - gift.count) return false;
    *field += gift.count;
    return true;
}

}  // namespace daily
