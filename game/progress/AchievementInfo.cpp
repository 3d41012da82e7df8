/*
 * Keeps the achievement records in memory and writes counted progress through to the key-value
 * store. Create() fills the map from the table first and then lays the stored progress over it,
 * because the number of records decides which ids Load() asks for. Count() and SetVal() change one
 * record and write it at once in its own batch, while Save() writes the whole range in one.
 * Without a ready store the same calls work on memory alone.
 */
#include "progress/AchievementInfo.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/FileUtils.h"
#include "storage/sqliteDB.h"
#include "util/LocalizedString.h"
#include "util/int2str.h"
#include "util/xnCSVReader.h"

namespace {

AchievementInfo* instance = nullptr;

// The spelling is part of the stored data: with another key, progress already saved would no
// longer be found. Id 7 uses "ACHI_07_currect".
const char* const kValueKey = "ACHI_%02d_currect";
const char* const kStageKey = "ACHI_%02d_currectIndex";

// A target cell: decimal number truncated toward zero; what an int cannot hold is
// clamped (a cast of such a double would be undefined).
int targetOf(const std::string& cell) {
    // strtod gives 0 for an empty or non-numeric cell; "12.9" ends as 12.
    const double value = std::strtod(cell.c_str(), nullptr);
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// kStages itself is let through, one past the last stage index, because that value means
// completed.
int clampStage(int stage) {
    if (stage < 0) return 0;
    if (stage > AchievementData::kStages) return AchievementData::kStages;
    return stage;
}

// Takes a long long so that a sum may pass INT_MAX before it is cut: 2147483647 + 5 gives
// 2147483647.
int clampValue(long long value) {
    if (value < 0) return 0;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

// The store when it can take writes, else null (progress then lives in memory only).
sqliteDB* readyStore() {
    sqliteDB* db = sqliteDB::Share();
    return db && db->isValuesReady() ? db : nullptr;
}

}  // namespace

AchievementInfo* AchievementInfo::Create() {
    if (instance) return instance;
    // Current before anything is read, so a Share() during loading finds it.
    instance = new AchievementInfo();
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> bytes(
        engine::FileUtils::getInstance()->getFileData("Achievement.csv", "r", &size));
    LocalizedString* strings = LocalizedString::Share();
    const std::string language = strings ? strings->GetLanguageCode() : resourceLocalized[0];
    // Without a readable table the catalogue stays empty, and Load() below then has no ids to
    // read.
    if (bytes && size > 0 && size <= static_cast<unsigned long>(INT_MAX))
        instance->LoadTable(reinterpret_cast<const char*>(bytes.get()), static_cast<int>(size), language);
    instance->Load();
    return instance;
}

AchievementInfo* AchievementInfo::Share() { return instance ? instance : Create(); }

void AchievementInfo::Destroy() {
    delete instance;
    instance = nullptr;
}

void AchievementInfo::LoadTable(const char* bytes, int count, const std::string& languageCode) {
    xnCSVReader reader;
    if (!reader.Create(bytes, count, std::string())) return;
    const std::string nameColumn = "Achievement_Name_" + languageCode;
    for (int row = 0; row < reader.GetRowCount(); ++row) {
        const std::uint32_t id =
            static_cast<std::uint32_t>(std::strtoul(reader.FindValue(row, "ID").c_str(), nullptr, 10));
        // The first row with an id wins.
        if (m_records.count(id)) continue;
        AchievementData& record = m_records[id];
        record.name = reader.FindValue(row, nameColumn);
        record.icon = reader.FindValue(row, "Icon") + ".png";
        // The columns count from 1, so k = 0 reads "Target_01".
        for (int k = 0; k < AchievementData::kStages; ++k)
            record.targets[k] = targetOf(reader.FindValue(row, int2str(k + 1, "Target_%02d")));
        record.current = 0;
        record.stage = 0;
        record.id = static_cast<int>(id);
    }
}

bool AchievementInfo::Load() {
    sqliteDB* db = readyStore();
    if (!db) return true;
    // N is the number of records, not the highest id: with ids 1, 2 and 4 it is 3, so 3 is skipped
    // and 4 is not read.
    const int n = GetCount();
    for (int k = 1; k <= n; ++k) {
        AchievementData* record = GetAchievement(k);
        if (!record) continue;
        record->current = clampValue(db->getIntegerForKey(int2str(k, kValueKey).c_str(), 0));
        record->stage = clampStage(db->getIntegerForKey(int2str(k, kStageKey).c_str(), 0));
    }
    return true;
}

// Needs a ready store: Save() and StoreOne() test readyStore() before they call it.
void AchievementInfo::Store(const AchievementData& record) {
    sqliteDB* db = sqliteDB::Share();
    db->setIntegerForKey(int2str(record.id, kValueKey).c_str(), record.current);
    db->setIntegerForKey(int2str(record.id, kStageKey).c_str(), record.stage);
}

void AchievementInfo::Save() {
    sqliteDB* db = readyStore();
    if (!db) return;
    sqliteDB::Batch batch(db);
    const int n = GetCount();
    for (int k = 1; k <= n; ++k)
        if (const AchievementData* record = GetAchievement(k)) Store(*record);
    batch.commit();
}

bool AchievementInfo::StoreOne(const AchievementData& record) {
    sqliteDB* db = readyStore();
    if (!db) return false;
    sqliteDB::Batch batch(db);
    Store(record);
    return batch.commit();
}

// The pointer leads into the map and stays valid while other records are added, until Destroy()
// deletes the instance.
AchievementData* AchievementInfo::GetAchievement(int id) {
    auto it = m_records.find(static_cast<std::uint32_t>(id));
    return it == m_records.end() ? nullptr : &it->second;
}

bool AchievementInfo::Count(int id, int amount) {
    AchievementData* record = GetAchievement(id);
    if (!record || record->IsCompiled()) return false;
    // Kept in int range: a long game (or a damaged value) must not overflow.
    record->current = clampValue(static_cast<long long>(record->current) + amount);
    // The total is written, not the amount added, so a write the store refuses is made up by the
    // next one that succeeds for this record.
    StoreOne(*record);
    return true;
}

bool AchievementInfo::SetVal(int id, int value) {
    AchievementData* record = GetAchievement(id);
    // An equal value changes and writes nothing: at 12, a call with 12 returns false and one with
    // 13 is stored.
    if (!record || record->IsCompiled() || record->current >= value) return false;
    record->current = value;
    StoreOne(*record);
    return true;
}

AchievementData* AchievementInfo::HasReward() {
    const int n = GetCount();
    for (int k = 1; k <= n; ++k)
        if (AchievementData* record = GetAchievement(k); record && record->HasReward()) return record;
    return nullptr;
}
