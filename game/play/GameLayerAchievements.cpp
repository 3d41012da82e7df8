// The achievement popups over the play screen.
#include "play/GameLayer.h"
#include "progress/AchiNotifyLayer.h"
#include "progress/AchievementInfo.h"
#include "util/SoundHelpers.h"

// ---- achievements ----

void GameLayer::CountAchievement(int id, int amount) { AchievementInfo::Share()->Count(id, amount); }

void GameLayer::CheckAchievementUpdate(float) {
    if (!getChildByTag(kTagAchievementPopup)) CheckAchievement(0);
}

// Pops up the achievement `id` when its reward is due (id 0: the first one due).
void GameLayer::CheckAchievement(int id) {
    AchievementInfo* achievements = AchievementInfo::Share();
    AchievementData* due = achievements->GetAchievement(id);
    if (!due) due = achievements->HasReward();
    if (!due || !due->HasReward()) return;
    engine::Node* shown = getChildByTag(kTagAchievementPopup);
    if (id == lastPopupId_ && shown) return;
    PlayEffect("click.mp3");
    lastPopupId_ = id;
    if (shown) shown->removeFromParentAndCleanup(true);
    AchiNotifyLayer* popup = AchiNotifyLayer::create();
    if (!popup) return;
    popup->SetAchievement(due->id);
    addChild(popup, kZAchievementPopup, kTagAchievementPopup);
}
