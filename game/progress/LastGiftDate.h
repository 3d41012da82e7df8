#pragma once
// The date of the last daily gift in the key-value store: "lastDate_year" (years since
// 1900), "lastDate_month" (from 0) and "lastDate_day" (day of the month), each 0 when
// never stored.
#include "progress/DailyBonusRule.h"

class sqliteDB;

namespace daily {

CalendarDate LoadLastGiftDate(sqliteDB* db);
// The three keys in one batch: a save cut short keeps the old date whole. False when
// the batch did not commit.
bool SaveLastGiftDate(sqliteDB* db, const CalendarDate& date);

}  // namespace daily
