#include "progress/DailyBonusFlow.h"

#include <climits>
#include <utility>

#include "engine/FileUtils.h"
#include "progress/Balances.h"
#include "progress/LastGiftDate.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

namespace daily {

namespace {

const char* const kTableFile = "DailyBonus.csv";
constexpr int kWeekdays = 7;

}  // namespace

std::unique_ptr<xnCSVReader> LoadGiftTable() {
    unsigned long size = 0;
    unsigned char* bytes = engine::FileUtils::getInstance()->getFileData(kTableFile, "r", &size);
    if (!bytes) return nullptr;
    auto table = std::make_unique<xnCSVReader>();
    const bool loaded =
        size <= static_cast<unsigned long>(INT_MAX) &&
        table->Create(reinterpret_cast<const char*>(bytes), static_cast<int>(size), std::string());
    delete[] bytes;
    if (!loaded) return nullptr;
    return table;
}

GiftFlow::GiftFlow(TableLoader loader) : loader_(std::move(loader)) {}

bool GiftFlow::Check(sqliteDB* db, const std::tm& now) {
    Close();
    dateSaved_ = false;
    if (!db) return false;
    const CalendarDate today = DateOf(now);
    if (!IsNewDay(LoadLastGiftDate(db), today)) return false;

    if (loader_) table_ = loader_();
    if (!table_) return false;
    // A day whose row gives nothing sensible (a negative or absurd count, a missing
    // row) offers nothing and keeps the date, like an unreadable table.
    const int weekday = now.tm_wday;
    if (weekday < 0 || weekday >= kWeekdays ||
        !ReadGift(table_->FindValue(weekday, "type"), table_->FindValue(weekday, "count")).countValid) {
        Close();
        return false;
    }

    row_ = weekday;
    // Stored before the player confirms: an offer left open is not repeated today.
    dateSaved_ = SaveLastGiftDate(db, today);
    return true;
}

Gift GiftFlow::gift() const {
    if (!offered() || !table_) return Gift();
    return ReadGift(table_->FindValue(row_, "type"), table_->FindValue(row_, "count"));
}

std::string GiftFlow::picture() const {
    if (!offered() || !table_) return std::string();
    return table_->FindValue(row_, "Icon") + ".png";
}

bool GiftFlow::Pay(GameData& data) {
    if (!offered()) return false;
    const int coins = data.coins, hammer = data.item_01, handsaw = data.item_02;
    if (!AddGift(gift(), data)) {
        Close();  // nothing to add: the offer is spent all the same
        return false;
    }
    sqliteDB* db = sqliteDB::Share();
    if (db && db->isValuesReady()) {
        // The whole record or nothing.
        sqliteDB::Batch batch(db);
        data.Save();
        if (!batch.commit()) {
            data.coins = coins;
            data.item_01 = hammer;
            data.item_02 = handsaw;
            return false;
        }
    }
    // With no store at all the session keeps the gift.
    Close();
    balances::Changed();
    return true;
}

void GiftFlow::Close() {
    table_.reset();
    row_ = -1;
}

}  // namespace daily
