// While an alert is shown, touches outside its buttons reach nothing beneath it; an
// alert with a delegate hands them to the delegate's touch operations, which are the
// screen's own touch callbacks.
#include <functional>

#include "AlertFixture.h"
#include "engine/Menu.h"

using namespace engine;

namespace {

// Points outside every alert button: the screen's two buttons (the low one lies
// under the panel), the middle of the panel, an empty corner, the screen's centre.
const Vec2 kOutside[] = {StageLayer::topButtonAt(), StageLayer::lowButtonAt(), {320, 420}, {10, 10}, {320, 568}};

struct Presentation {
    const char* name;
    std::function<CCAlert*(StageLayer*)> make;
    bool hasDelegate;
};

std::vector<Presentation> presentations() {
    return {
        {"ok-cancel", [](StageLayer* s) { return CCAlert::create("m", 12, s, ALERT_OK_CANCEL, TextAlignment::Center); }, true},
        {"ok", [](StageLayer* s) { return CCAlert::create("m", 12, s, ALERT_OK, TextAlignment::Left); }, true},
        {"custom", [](StageLayer* s) { return CCAlert::create("m", 12, s, ALERT_CUSTOM, TextAlignment::Left); }, true},
        {"no delegate", [](StageLayer*) { return CCAlert::create("m", 12, nullptr, ALERT_OK, TextAlignment::Left); }, false},
        {"message", [](StageLayer* s) { return CCAlert::CreateMsg("awesome.png", 12, s); }, true},
        {"countdown", [](StageLayer* s) { return CCAlert::CreateCountdown(0, 12, s); }, true},
        {"waiting", [](StageLayer*) { return CCAlert::CreateWaitting(12, ""); }, false},
    };
}

}  // namespace

class AlertTouchTest : public AlertFixture {};

TEST_F(AlertTouchTest, NoTouchReachesTheScreenBeneathAnyAlert) {
    for (const Presentation& p : presentations()) {
        for (const bool delegateClaims : {true, false}) {
            SCOPED_TRACE(std::string(p.name) + (delegateClaims ? "" : ", delegate declines"));
            startStage();
            stage()->beganAnswer = delegateClaims;
            show(p.make(stage()));
            host->frames(18);  // panels have slid in
            for (const Vec2& at : kOutside) host->tap(at);

            EXPECT_TRUE(logOf("button").empty());
            // Each tap reached the screen's touch callbacks once at most: through the
            // alert when the screen is its delegate, never through the screen's own
            // registration beneath.
            const std::size_t taps = p.hasDelegate ? std::size(kOutside) : 0;
            EXPECT_EQ(logOf("began").size(), taps);
            EXPECT_EQ(logOf("ended").size(), taps);
            host.reset();
        }
    }
}

TEST_F(AlertTouchTest, MovesAndEndsGoToTheDelegateInOrder) {
    startStage();
    show(CCAlert::create("m", 12, stage(), ALERT_OK_CANCEL, TextAlignment::Center));
    host->wait(0.3);
    host->touchDown(300, 700);
    host->touchMove(310, 720);
    host->touchMove(320, 740);
    host->touchUp(320, 740);
    EXPECT_EQ(stage()->log, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
}

TEST_F(AlertTouchTest, TheAlertsOwnButtonsTakeTheirTouchesFirst) {
    startStage();
    show(CCAlert::create("m", 12, stage(), ALERT_OK_CANCEL, TextAlignment::Center));
    host->wait(0.3);
    host->touchDown(160, 180);
    host->touchMove(165, 185);
    host->touchUp(165, 185);
    EXPECT_EQ(stage()->log, std::vector<std::string>{"cancel 12"});
}

TEST_F(AlertTouchTest, ScreenTakesTouchesAgainOnceTheAlertIsGone) {
    startStage();
    WeakPtr<CCAlert> alert = show(CCAlert::create("m", 12, stage(), ALERT_OK, TextAlignment::Left));
    host->wait(0.3);
    host->tap(StageLayer::topButtonAt());
    EXPECT_TRUE(logOf("button").empty());
    host->tap(560, 280);
    host->wait(0.3);
    ASSERT_FALSE(onStage(alert));
    stage()->log.clear();

    host->tap(StageLayer::topButtonAt());
    host->tap(StageLayer::lowButtonAt());
    host->tap(100, 900);
    EXPECT_EQ(stage()->log, (std::vector<std::string>{"button 41", "button 42", "began", "ended"}));
}

TEST_F(AlertTouchTest, AlertShownOverAnotherTakesTheTouchesFirst) {
    startStage();
    WeakPtr<CCAlert> lower = show(CCAlert::create("lower", 12, stage(), ALERT_OK_CANCEL, TextAlignment::Center));
    host->wait(0.3);
    WeakPtr<CCAlert> upper = show(CCAlert::CreateWaitting(9, nullptr));
    host->tap(480, 180);  // OK of the lower alert, under the waiting one
    EXPECT_TRUE(stage()->log.empty());
    EXPECT_EQ(lower->getTag(), 12);
    stage()->removeChildByTag(9);
    host->tap(480, 180);
    EXPECT_EQ(stage()->log, std::vector<std::string>{"ok 12"});
}
