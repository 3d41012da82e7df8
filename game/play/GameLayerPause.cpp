// The pause dialog over the play screen (button, back key, background) and the level's
// save point it stores, with the interstitial it asks for.
#include "bridge/ObjCalls.h"
#include "engine/Action.h"
#include "play/DialogLayer.h"
#include "play/GameLayer.h"
#include "play/SavePoint.h"
#include "util/SoundHelpers.h"

namespace {

constexpr float kAdsDelaySeconds = 0.5f;

}  // namespace

void GameLayer::keyBackClicked() { openPause(rules::RunInput::BackKey); }
void GameLayer::onEnterBackground(engine::Ref*) { openPause(rules::RunInput::Background); }
void GameLayer::onEnterForeground(engine::Ref*) {}

// ---- pause dialog and save point ----

void GameLayer::menuCallbackPause(engine::Ref*) { openPause(rules::RunInput::Pause); }

void GameLayer::openPause(rules::RunInput input) {
    // One dialog at most (the back key, the button and the background notification can
    // all arrive in one frame), none over the shop, and none once no move is left: the
    // level's result is decided then, and a save point of its leftovers would let a
    // Continue clear them again for a bigger bonus.
    if (getChildByTag(kTagPauseDialog) || getChildByTag(kTagShop) || !run_.allows(input)) return;
    PlayEffect("sound/select.mp3");
    DialogLayer* dialog = DialogLayer::create();
    if (!dialog) return;
    dialog->setSceneManager(sceneManager_);
    dialog->setPosition(0, 0);
    // Points still counting up belong to the save too: a process that dies at the dialog
    // would otherwise continue without them.
    lastSaveStored_ = play::StoreSavePoint(run_.savePoint(board_.grid(), board_.icons()), *dialog);
    addChild(dialog, kZPauseDialog, kTagPauseDialog);
    dialog->runAction(engine::Sequence::create(engine::DelayTime::create(kAdsDelaySeconds),
                                               engine::CallFuncN::create(this, &GameLayer::ActionCallbackShowAds)));
}

void GameLayer::ActionCallbackShowAds(engine::Node*) { ObjCalls::ADS_ShowInterstitial(rules::kInterstitialGapSeconds); }
