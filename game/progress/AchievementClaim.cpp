// Paying a stage reward: the coins and the advanced stage are one store transaction,
// so a process killed in between can neither pay twice nor lose the payment.

#include "progress/AchievementInfo.h"
#include "progress/Balances.h"
#include "rules/Saturating.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

int AchievementInfo::StageReward(int stage) {
    static const int kCoins[AchievementData::kStages] = {2, 5, 10, 20, 50};
    return stage >= 0 && stage < AchievementData::kStages ? kCoins[stage] : 0;
}

int AchievementInfo::ClaimReward(int id) {
    AchievementData* record = GetAchievement(id);
    GameData* data = GameData::share();
    if (!record || !record->HasReward() || !data) return 0;
    const int stage = record->stage;
    const int coins = StageReward(stage);
    const int coinsBefore = data->coins;
    record->stage = stage + 1;
    data->coins = rules::saturatingAdd(coinsBefore, coins);

    sqliteDB* db = sqliteDB::Share();
    if (!db || !db->isValuesReady()) {  // no store at all: the session keeps it
        balances::Changed();
        return coins;
    }
    sqliteDB::Batch batch(db);
    data->Save();
    Save();
    if (batch.commit()) {
        balances::Changed();
        return coins;
    }
    // Nothing was stored, so nothing is paid: the reward stays pending.
    record->stage = stage;
    data->coins = coinsBefore;
    return 0;
}
