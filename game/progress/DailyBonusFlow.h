#pragma once
// The daily gift's flow, kept apart from its screen: a check on a new day since the
// stored date loads the gift table, takes the weekday's row (0 = Sunday) when it gives a
// valid count, and saves today's date before the offer shows, so an offer left open is
// not repeated today. Paying adds the gift to the record, saves the record as one batch
// and raises the balances' change signal only when the store kept it.
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "progress/DailyBonusRule.h"
#include "util/xnCSVReader.h"

class GameData;
class sqliteDB;

namespace daily {

// "DailyBonus.csv" through the file lookup (search paths, archive), or null when it is
// missing or unreadable.
std::unique_ptr<xnCSVReader> LoadGiftTable();

class GiftFlow {
public:
    using TableLoader = std::function<std::unique_ptr<xnCSVReader>()>;

    // The loader is asked for the table only on a new day.
    explicit GiftFlow(TableLoader loader = LoadGiftTable);
    GiftFlow(const GiftFlow&) = delete;
    GiftFlow& operator=(const GiftFlow&) = delete;

    // Today's check against the date stored in db; closes any earlier offer first.
    // True when an offer is open: a new day, a table, and a valid count in today's row.
    bool Check(sqliteDB* db, const std::tm& now);

    bool offered() const { return row_ >= 0; }
    // Today's row while an offer is open, else -1.
    int row() const { return row_; }
    // The open offer's gift and its picture ("<Icon>.png"); nothing when none is open.
    Gift gift() const;
    std::string picture() const;
    // Whether the last check stored today's date (false when it offered nothing, or the
    // store refused the date).
    bool dateSaved() const { return dateSaved_; }
    bool hasTable() const { return table_ != nullptr; }

    // Pays the open offer into the record, saved in the shared store as one batch, and
    // closes it. A gift that adds nothing (no such gift type, a full balance) saves and
    // signals nothing. When the store refuses the batch the record is put back, nothing
    // is signalled and the offer stays open. True when the gift was paid.
    bool Pay(GameData& data);
    // Drops the offer and the table.
    void Close();

private:
    TableLoader loader_;
    std::unique_ptr<xnCSVReader> table_;
    int row_ = -1;
    bool dateSaved_ = false;
};

}  // namespace daily
