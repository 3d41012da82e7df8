#include "sandbox/SandboxServices.h"

#include <jni.h>

#include <algorithm>

#include "bridge/BridgeState.h"

// The exports the Java side calls; the sandbox calls them the same way (there is no
// JNI environment on the desktop, and none of these reads one without a string).
extern "C" {
JNIEXPORT void JNICALL Java_com_Quorvane_ObjCalls_onCreate(JNIEnv* env, jclass, jstring packageName, jboolean tablet);
JNIEXPORT void JNICALL Java_com_Quorvane_ObjCalls_onPaymentSuccessJNI(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_Quorvane_ObjCalls_onShareSuccessJNI(JNIEnv*, jclass, jboolean success);
}

namespace hosts {

using bridge::JavaArg;

const std::vector<SandboxProduct>& sandboxProducts() {
    static const std::vector<SandboxProduct> products = {
        {"coins_20", 20, "$0.99 SB", "20 coins"},       {"coins_50", 50, "$1.99 SB", "50 coins"},
        {"coins_150", 150, "$4.99 SB", "150 coins"},    {"coins_500", 500, "$14.99 SB", "500 coins"},
        {"coins_1200", 1200, "$29.99 SB", "1200 coins"},
    };
    return products;
}

SandboxServices::SandboxServices(SandboxOptions options) : options_(options) {}

SandboxServices::~SandboxServices() { uninstall(); }

void SandboxServices::install() {
    bridge::InstallStandIn(this);
    installed_ = true;
    Java_com_Quorvane_ObjCalls_onCreate(nullptr, nullptr, nullptr, JNI_FALSE);
}

void SandboxServices::uninstall() {
    if (installed_ && bridge::InstalledStandIn() == this) bridge::InstallStandIn(nullptr);
    installed_ = false;
}

namespace {
int intArg(const std::vector<JavaArg>& args, size_t i) { return i < args.size() ? args[i].number : 0; }
std::string textArg(const std::vector<JavaArg>& args, size_t i) { return i < args.size() ? args[i].text : ""; }
}  // namespace

bool SandboxServices::call(const std::string& method, const std::string&, const std::vector<JavaArg>& args,
                           bridge::JavaAnswer& answer) {
    // Answers to questions change nothing on screen; the view is woken only by the rest.
    bool shows = true;
    if (method == "onGetProducts") {
        // As the store answers: one SetProduct per product (the bridge keeps the first of each id).
        for (const SandboxProduct& p : sandboxProducts()) bridge::AddProduct({p.id, p.price, p.title});
    } else if (method == "onCB_HasReward") {
        answer.number = videoPlaying_ ? 0 : 1;
        shows = false;
    } else if (method == "onCB_ShowReward") {
        if (!videoPlaying_) {
            videoPlaying_ = true;
            videoLeft_ = options_.videoSeconds;
            videoStatus_ = 0;
        }
    } else if (method == "onCB_RewardStatus") {
        // A result is reported once; afterwards "no result" until the next video ends.
        answer.number = videoStatus_;
        videoStatus_ = 0;
        shows = false;
    } else if (method == "onIAP_execPayment") {
        // One store dialog at a time: a new purchase takes the open dialog's place.
        purchase_ = textArg(args, 1);
    } else if (method == "onReportScore") {
        reportScore(intArg(args, 0));
    } else if (method == "onShowLeaderboards") {
        leaderboardShown_ = true;
    } else if (method == "onCB_HasCache") {
        answer.number = options_.adFrames ? 1 : 0;
        shows = false;
    } else if (method == "onCB_Show") {
        interstitial_ = options_.adFrames;
    } else if (method == "onAdmobVisibled") {
        shows = banner_ != (intArg(args, 0) != 0);
        banner_ = intArg(args, 0) != 0;
    } else if (method == "onMediumAdsVisibled") {
        // asked every frame while the main menu shows
        shows = mediumAd_ != (intArg(args, 0) != 0);
        mediumAd_ = intArg(args, 0) != 0;
    } else if (method == "onRequestReview") {
        answer.number = 2;  // no review dialog here
        shows = false;
    } else if (method == "onCallOpenUrl" || method == "onSendMail" || method == "onSharePost" ||
               method == "onShowAchievement" || method == "onShowReview") {
        notice_.clear();
        for (const JavaArg& a : args)
            if (a.kind == JavaArg::Kind::Text && !a.text.empty()) notice_ += (notice_.empty() ? "" : " ") + a.text;
        if (notice_.empty()) notice_ = method;
        // Posted at once: the share result, through the export the Java side calls.
        if (method == "onSharePost") Java_com_Quorvane_ObjCalls_onShareSuccessJNI(nullptr, nullptr, JNI_TRUE);
    } else if (method == "getUniquePsuedoID" || method == "onGetPlayerID" || method == "onGetPlayerName") {
        shows = false;
        answer.text = method == "getUniquePsuedoID" ? "sandbox-device"
                      : method == "onGetPlayerID"   ? "sandbox-player"
                                                    : "Sandbox";
    } else if (method == "onGameCenterInit" || method == "onADS_Init" || method == "onAdmobInit" ||
               method == "onMediumAdsInit" || method == "onAdmobShutdown" || method == "onMediumAdsShutdown" ||
               method == "onSleepEnabled" || method == "onCloseGameCenter" || method == "onReportAchievement") {
        // Accepted; nothing to show.
    } else {
        return false;
    }
    if (shows) changed();
    return true;
}

void SandboxServices::advance(double seconds) {
    if (!videoPlaying_) return;
    videoLeft_ -= seconds;
    if (videoLeft_ <= 0) endVideo(1);
}

void SandboxServices::endVideo(int status) {
    if (!videoPlaying_) return;
    videoPlaying_ = false;
    videoLeft_ = 0;
    videoStatus_ = status;
    changed();
}

void SandboxServices::skipVideo() { endVideo(1); }

void SandboxServices::cancelVideo() { endVideo(2); }

void SandboxServices::approvePurchase() {
    if (purchase_.empty()) return;
    purchase_.clear();
    ++approved_;
    Java_com_Quorvane_ObjCalls_onPaymentSuccessJNI(nullptr, nullptr);
    changed();
}

void SandboxServices::declinePurchase(const std::string& text) { failPurchase(text); }

void SandboxServices::failPurchase(const std::string& text) {
    if (purchase_.empty()) return;
    purchase_.clear();
    bridge::RecordPaymentFailure(text);
    changed();
}

void SandboxServices::reportScore(int score) {
    if (score <= 0) return;
    scores_.insert(std::upper_bound(scores_.begin(), scores_.end(), score, std::greater<int>()), score);
    if (scores_.size() > size_t(std::max(options_.leaderboardSize, 1))) scores_.resize(size_t(options_.leaderboardSize));
}

}  // namespace hosts
