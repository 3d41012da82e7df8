#pragma once
// The achievement catalogue (read from "Achievement.csv") with the player's progress,
// which lives in the key-value store under "ACHI_%02d_currect" (value) and
// "ACHI_%02d_currectIndex" (stage). One instance per process; it draws nothing.
//
// Ids 1 to N are loaded and saved in that order; ids outside 1..N stay in the table but
// are never loaded, saved or offered by HasReward(). Records are borrowed: callers may
// read and change them and call Save(). A claim goes through ClaimReward(), which pays
// the coins and advances the stage in one store transaction.
#include <cstdint>
#include <map>
#include <string>

#include "progress/AchievementData.h"

class AchievementInfo {
public:
    // Builds and loads the instance once; later calls return it unchanged.
    static AchievementInfo* Create();
    static AchievementInfo* Share();  // Create() when there is none
    // Forgets the instance (tests, or a change of language before the next Create()).
    static void Destroy();

    // Reads the stored progress of ids 1..N. Damaged values read safely: a stage below
    // 0 as 0, above 5 as 5 (completed); a value below 0 as 0. Always true.
    bool Load();
    // Writes the progress of ids 1..N, as one store transaction.
    void Save();

    AchievementData* GetAchievement(int id);
    // Adds amount to an achievement still counting; stores its two keys in one
    // transaction. False for an unknown or completed achievement.
    bool Count(int id, int amount);
    // Raises the value (never lowers it), stored like Count.
    bool SetVal(int id, int value);
    // The first of ids 1..N with a reward pending, or null.
    AchievementData* HasReward();

    // Coins paid for claiming a stage (2, 5, 10, 20, 50); 0 for a stage outside 0..4.
    static int StageReward(int stage);
    // Claims the pending reward of an achievement: the stage advances and its coins go to
    // the progress record, both in one store transaction, all or nothing. Returns the
    // coins paid; 0 (and nothing changed) when no reward is pending or the store refused
    // the transaction.
    int ClaimReward(int id);

    int GetCount() const { return static_cast<int>(m_records.size()); }

    // The catalogue from the table's bytes, with names from the column of this language
    // code ("EN", "TC", "JP"). Progress starts at 0; nothing is read from the store.
    void LoadTable(const char* bytes, int count, const std::string& languageCode);

    AchievementInfo(const AchievementInfo&) = delete;
    AchievementInfo& operator=(const AchievementInfo&) = delete;

private:
    AchievementInfo() = default;
    // Writes one record's two keys ("currect" first); the caller holds the batch.
    static void Store(const AchievementData& record);
    bool StoreOne(const AchievementData& record);

    std::map<std::uint32_t, AchievementData> m_records;
};
