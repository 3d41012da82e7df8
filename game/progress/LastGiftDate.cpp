/*
 * Reads and writes the last gift's date as three separate integers that belong together.
 */
#include "progress/LastGiftDate.h"

#include "storage/sqliteDB.h"

namespace daily {

namespace {
const char* const kYearKey = "lastDate_year";
const char* const kMonthKey = "lastDate_month";
const char* const kDayKey = "lastDate_day";
}  // namespace

// db must not be null; GiftFlow::Check() tests it before calling.
CalendarDate LoadLastGiftDate(sqliteDB* db) {
    CalendarDate date;
    date.year = db->getIntegerForKey(kYearKey, 0);
    date.month = db->getIntegerForKey(kMonthKey, 0);
    date.day = db->getIntegerForKey(kDayKey, 0);
    return date;
}

bool SaveLastGiftDate(sqliteDB* db, const CalendarDate& date) {
    // Opened before the first write, so that all three writes fall inside it.
    sqliteDB::Batch batch(db);
    db->setIntegerForKey(kYearKey, date.year);
    db->setIntegerForKey(kMonthKey, date.month);
    db->setIntegerForKey(kDayKey, date.day);
    return batch.commit();
}

}  // namespace daily
