// The last gift's date in the store: its three keys in their raw form, read with
// default 0, and written as one batch, so a kill at any point leaves one whole date.
#include <gtest/gtest.h>
#include "progress/LastGiftDate.h"
#include "storage/KilledChild.h"
#include "storage/StoreFixture.h"

using daily::CalendarDate;
using storage_test::StoreFixture;

namespace {

// Date number k in a form where each field tells which k it came from.
CalendarDate dateNumber(int k) { return CalendarDate{100 + k, k % 12, 1 + k % 28}; }

}  // namespace

class LastGiftDateTest : public StoreFixture {};

TEST_F(LastGiftDateTest, NeverStoredReadsAsZeroAndKeysHoldTheRawFields) {
    sqliteDB* db = sqliteDB::Share();
    const CalendarDate none = daily::LoadLastGiftDate(db);
    EXPECT_EQ(none.year, 0);
    EXPECT_EQ(none.month, 0);
    EXPECT_EQ(none.day, 0);

    ASSERT_TRUE(daily::SaveLastGiftDate(db, CalendarDate{125, 11, 31}));  // 2025-12-31
    EXPECT_EQ(db->getIntegerForKey("lastDate_year", -1), 125);
    EXPECT_EQ(db->getIntegerForKey("lastDate_month", -1), 11);
    EXPECT_EQ(db->getIntegerForKey("lastDate_day", -1), 31);
    const CalendarDate back = daily::LoadLastGiftDate(db);
    EXPECT_EQ(back.year, 125);
    EXPECT_EQ(back.month, 11);
    EXPECT_EQ(back.day, 31);
}

// A child stores date after date and dies just before its n-th file change, for every
// n across several saves; what is left is always one whole date.
TEST_F(LastGiftDateTest, KilledWhileStoringLeavesOneWholeDate) {
    const std::string path = dbPath();
    sqliteDB::Create(path.c_str());
    ASSERT_TRUE(daily::SaveLastGiftDate(sqliteDB::Share(), dateNumber(0)));
    closeStore();  // no connection may cross a fork
    const storage_test::ChildSteps storer{[&path] {
                                              sqliteDB::Create(path.c_str());
                                              return 50;
                                          },
                                          [](int k) { return daily::SaveLastGiftDate(sqliteDB::Share(), dateNumber(k)); }};
    storage_test::killBeforeEachFileChange(40, storer, [] {}, [&path, this](long n, int) {
        sqliteDB::Create(path.c_str());
        const CalendarDate left = daily::LoadLastGiftDate(sqliteDB::Share());
        const int k = left.year - 100;
        ASSERT_GE(k, 0) << "n " << n;
        const CalendarDate whole = dateNumber(k);
        EXPECT_EQ(left.month, whole.month) << "a date of two saves, killed before change " << n;
        EXPECT_EQ(left.day, whole.day) << "a date of two saves, killed before change " << n;
        closeStore();
    });
}
