#pragma once
// What the sandbox shows, in the host's overlay above every scene (HostOverlay.h):
// the placeholder video, the store's purchase dialog, the leaderboard, the ad frames
// and a short notice for what would leave the app (a web page, a mail). Every one of
// them says "sandbox". The dialogs are modal: their touch layer sits before every
// dialog of the game, so a tap on them never reaches the screen below, and their
// buttons are menus, so keyboard play (Tab, Enter) reaches them as well.
#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"

namespace hosts {

class SandboxServices;

class SandboxOverlay : public engine::Node {
public:
    // Touch priorities: the dialogs of the game register at -128 (the engine's menus).
    static constexpr int kBlockPriority = -511;
    static constexpr int kMenuPriority = -512;

    // Tags of what it shows, for tests.
    enum Tag : int {
        kTagVideo = 7101,
        kTagPurchase,
        kTagLeaderboard,
        kTagInterstitial,
        kTagBanner,
        kTagMediumAd,
        kTagNotice,
        // buttons, inside their panel's menu
        kTagSkip = 7201,
        kTagCancelVideo,
        kTagApprove,
        kTagDecline,
        kTagFail,
        kTagClose,
        // the leaderboard's rows: kTagScoreRow + rank (from 0)
        kTagScoreRow = 7300,
        kTagVideoClock = 7400,
    };

    // Not owned; the services outlive the overlay.
    static SandboxOverlay* create(SandboxServices* services);

    void update(float dt) override;
    // The back key while a sandbox dialog is up closes it (as the phone's back key closes
    // the Java side's screens); true when it did, and the game hears nothing.
    bool back();
    bool dialogShown() const;

private:
    explicit SandboxOverlay(SandboxServices* services) : services_(services) {}
    void rebuild();
    std::string stateKey() const;
    engine::Node* panel(int tag, const std::string& title, float height);
    void addButtons(engine::Node* panel, const int* tags, const char* const* keys, int count);
    void onButton(engine::Ref* sender);

    SandboxServices* services_;
    std::string shown_;     // stateKey() of what is on screen
    double noticeLeft_ = 0;  // the notice goes by itself
    int videoSeconds_ = -1;
};

}  // namespace hosts
