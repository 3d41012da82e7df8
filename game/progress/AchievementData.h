#pragma once
// One achievement: five successive stage targets, the counted value and the index of
// the stage being worked on. Stage 5 (any value above 4) means completed.
#include <string>

struct AchievementData {
    static constexpr int kStages = 5;

    std::string name;  // in the current language
    std::string icon;  // picture file: the table's icon name + ".png"
    int targets[kStages] = {0, 0, 0, 0, 0};
    int id = 0;
    int current = 0;
    int stage = 0;

    // The current stage's target is reached and its reward not yet claimed.
    bool HasReward() const;
    // Every stage has been claimed.
    bool IsCompiled() const;
    // Target of the current stage; 0 once completed (or for a stage out of range).
    int CurrentTarget() const;
};
