#pragma once
// The desktop's stand-in for the phone's platform services: what the app's Java side
// does on a phone (rewarded videos, the store, the leaderboard, interstitials and
// banners), played out locally so every flow of the game can be walked without a
// device. Installed behind the bridge (bridge/StandIn.h), it sees the calls the game
// makes on the Java side and answers the way the Java side does: through return
// values, the payment exports and the bridge's polled states, never by reaching into
// the game. This is the model; SandboxOverlay shows it and takes the player's choices.
#include <functional>
#include <string>
#include <vector>

#include "bridge/StandIn.h"

namespace hosts {

struct SandboxOptions {
    double videoSeconds = 5;  // the placeholder video's length: then it counts as watched
    bool adFrames = true;     // interstitials and banners show as labelled frames (false: nothing)
    int leaderboardSize = 10;  // best scores kept
};

// The store's products as the sandbox lists them.
struct SandboxProduct {
    const char* id;
    int coins;
    const char* price;
    const char* title;
};
const std::vector<SandboxProduct>& sandboxProducts();

class SandboxServices : public bridge::PlatformStandIn {
public:
    explicit SandboxServices(SandboxOptions options = SandboxOptions());
    ~SandboxServices() override;  // uninstalls itself when installed
    SandboxServices(const SandboxServices&) = delete;
    SandboxServices& operator=(const SandboxServices&) = delete;

    // Behind the bridge from now on, then what the Java side does when the app
    // starts: the onCreate export (products, sign-in, ad clocks).
    void install();
    void uninstall();

    bool call(const std::string& method, const std::string& signature, const std::vector<bridge::JavaArg>& args,
              bridge::JavaAnswer& answer) override;

    // Time passes for what plays (the video); called once a frame.
    void advance(double seconds);

    // ---- rewarded video ----
    bool videoPlaying() const { return videoPlaying_; }
    double videoLeft() const { return videoLeft_; }
    void skipVideo();    // the player skips: counts as watched
    void cancelVideo();  // the player closes it: ended without reward
    // The status the Java side reports (1 watched, 2 not), once per video.
    int pendingVideoStatus() const { return videoStatus_; }

    // ---- store ----
    bool purchaseAsked() const { return !purchase_.empty(); }
    const std::string& purchaseProduct() const { return purchase_; }
    void approvePurchase();
    // Declined and failed both reach the game as a failed payment with this text.
    void declinePurchase(const std::string& text);
    void failPurchase(const std::string& text);
    unsigned purchasesApproved() const { return approved_; }

    // ---- leaderboard ----
    const std::vector<int>& bestScores() const { return scores_; }  // best first
    bool leaderboardShown() const { return leaderboardShown_; }
    void closeLeaderboard() {
        leaderboardShown_ = false;
        changed();
    }

    // ---- ads ----
    bool bannerShown() const { return options_.adFrames && banner_; }
    bool mediumAdShown() const { return options_.adFrames && mediumAd_; }
    bool interstitialShown() const { return interstitial_; }
    void closeInterstitial() {
        interstitial_ = false;
        changed();
    }

    // ---- everything else the Java side would open (a web page, a mail, a post) ----
    // What the last such request would open (its texts, e.g. the page's address; the
    // method's name when it has none), until dismissed.
    const std::string& notice() const { return notice_; }
    void dismissNotice() {
        notice_.clear();
        changed();
    }

    const SandboxOptions& options() const { return options_; }
    // Called after every change of what it shows (a call from the game, a choice of the
    // player), so a view can wake up only then.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
    // Something plays by itself (a video runs): time must pass for it every frame.
    bool running() const { return videoPlaying_; }

private:
    void reportScore(int score);
    void endVideo(int status);
    void changed() {
        if (onChange_) onChange_();
    }

    SandboxOptions options_;
    bool installed_ = false;
    bool videoPlaying_ = false;
    double videoLeft_ = 0;
    int videoStatus_ = 0;
    std::string purchase_;
    unsigned approved_ = 0;
    std::vector<int> scores_;
    bool leaderboardShown_ = false;
    bool banner_ = false;
    bool mediumAd_ = false;
    bool interstitial_ = false;
    std::string notice_;
    std::function<void()> onChange_;
};

}  // namespace hosts
