#include "progress/AchievementData.h"

namespace {
bool isStage(int stage) { return stage >= 0 && stage < AchievementData::kStages; }
}  // namespace

// The stage is checked on both sides: fields are public, and a stage outside the five
// must never index the targets.
bool AchievementData::HasReward() const { return isStage(stage) && current >= targets[stage]; }

bool AchievementData::IsCompiled() const { return stage > kStages - 1; }

int AchievementData::CurrentTarget() const { return isStage(stage) ? targets[stage] : 0; }
