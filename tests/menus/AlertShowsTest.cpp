// The alerts without a panel: the picture message, the READY - GO countdown with its
// sounds, and the waiting indicator that stays until its caller removes it.
#include "AlertFixture.h"
#include "engine/LabelBMFont.h"
#include "engine/Layer.h"
#include "engine/RecordingAudio.h"
#include "support/NodeChildren.h"
#include "util/SoundHelpers.h"

using namespace engine;

namespace {

// 18 + 60 frames. The countdown runs this span twice, the picture message once.
constexpr int kPopFrames = 78;  // 0.3 s scale + 1 s hold

std::vector<LabelBMFont*> labelsOf(Node* node) { return childrenOfType<LabelBMFont>(node); }

}  // namespace

class AlertShowsTest : public AlertFixture {};

// Counted in frames from the start: READY and a pop at 0, GO and a pop at 78, the last pop and the
// end at 156.
TEST_F(AlertShowsTest, CountdownTimelineWithItsSounds) {
    startStage();
    // Forgets whatever was played while the stage started, so the lists below hold the alert's
    // sounds alone.
    host->audio()->clear();
    WeakPtr<CCAlert> alert = show(CCAlert::CreateCountdown(5, 30, stage()));
    // No frame has run yet: the first pop belongs to making and showing the alert, not to its
    // timeline.
    EXPECT_EQ(host->audio()->effectsPlayed(), std::vector<std::string>{"pop02.mp3"});
    EXPECT_EQ(alert->GetMenu(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(alert->getUserData()), 30);

    // The children's tags count down: READY has 1 and GO has 0.
    Node* ready = alert->getChildByTag(1);
    ASSERT_NE(ready, nullptr);
    EXPECT_EQ(ready->getPosition(), Vec2(320, 568));
    EXPECT_FLOAT_EQ(ready->getScale(), 2.0f);
    EXPECT_EQ(ready->getOpacity(), 0);
    host->frames(18);
    EXPECT_FLOAT_EQ(ready->getScale(), 1.0f);
    // Scaling and fading end at different times: full size after 18 frames, full opacity by frame
    // 30.
    host->frames(12);
    EXPECT_EQ(ready->getOpacity(), 255);

    // GO replaces READY at 1.3 s, with the second pop.
    host->frames(kPopFrames - 30 - 1);
    // 18 + 12 + 47 frames make 77, the last one before the change.
    EXPECT_EQ(effects("pop02.mp3"), 1);
    EXPECT_NE(alert->getChildByTag(1), nullptr);
    host->frames(1);
    EXPECT_EQ(effects("pop02.mp3"), 2);
    EXPECT_EQ(alert->getChildByTag(1), nullptr);
    Node* go = alert->getChildByTag(0);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->getPosition(), Vec2(320, 568));
    EXPECT_FLOAT_EQ(go->getScale(), 2.0f);
    // READY is removed, not just hidden, so GO is the one child left.
    EXPECT_EQ(alert->getChildrenCount(), 1u);

    // The end at 2.6 s: the last pop, onAlertOk once, and the alert is gone.
    host->frames(kPopFrames - 1);
    // Frame 155, one before the end: the delegate must not be told early.
    EXPECT_TRUE(logOf("ok").empty());
    EXPECT_TRUE(onStage(alert));
    host->frames(1);
    EXPECT_EQ(logOf("ok"), std::vector<std::string>{"ok 30"});
    EXPECT_FALSE(onStage(alert));
    // Time enough for a second report or another sound to turn up, if an action were still
    // running.
    host->wait(3);
    EXPECT_EQ(logOf("ok").size(), 1u);
    EXPECT_EQ(host->audio()->effectsPlayed(),
              (std::vector<std::string>{"pop02.mp3", "pop02.mp3", "pop03.mp3"}));
}

TEST_F(AlertShowsTest, CountdownRunsSilentAndWithoutDelegate) {
    startStage();
    // Has to come before the countdown is made, as its first pop needs no frame to play.
    SetSfxVol(0);
    host->audio()->clear();
    WeakPtr<CCAlert> alert = show(CCAlert::CreateCountdown(0, 31, nullptr));
    // Two spans of 1.3 s. The alert ends on time although it has no sound to play and nobody to
    // tell.
    host->wait(2.6);
    EXPECT_FALSE(onStage(alert));
    EXPECT_TRUE(host->audio()->effectsPlayed().empty());
    EXPECT_TRUE(logOf("ok").empty());
}

TEST_F(AlertShowsTest, PictureMessagePopsAndClosesItselfAfterOnePointThreeSeconds) {
    startStage();
    WeakPtr<CCAlert> alert = show(CCAlert::CreateMsg("awesome.png", 20, stage()));
    EXPECT_EQ(alert->GetMenu(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(alert->getUserData()), 20);
    ASSERT_EQ(alert->getChildrenCount(), 1u);
    Node* picture = alert->getChildren().front();
    EXPECT_GT(picture->getContentSize().width, 0) << "the picture of the language folder";
    // 30 above the middle of the window, unlike the countdown's words, which stand in the middle.
    EXPECT_EQ(picture->getPosition(), Vec2(320, 568 + 30));
    EXPECT_FLOAT_EQ(picture->getScale(), 4.0f);
    EXPECT_EQ(picture->getOpacity(), 0);
    host->frames(18);
    EXPECT_FLOAT_EQ(picture->getScale(), 1.0f);
    // Full size comes first, at frame 18; the fade goes on until frame 30.
    EXPECT_LT(picture->getOpacity(), 255);
    host->frames(12);
    EXPECT_EQ(picture->getOpacity(), 255);
    host->frames(kPopFrames - 30 - 1);
    EXPECT_TRUE(logOf("ok").empty());
    // Frame 78. The delegate is told and the alert is gone in the same frame, with no slide-out as
    // the panel has.
    host->frames(1);
    EXPECT_EQ(logOf("ok"), std::vector<std::string>{"ok 20"});
    EXPECT_FALSE(onStage(alert));
}

TEST_F(AlertShowsTest, MissingPicturesStillEndTheirAlerts) {
    startStage();
    WeakPtr<CCAlert> msg = show(CCAlert::CreateMsg("no_such_picture.png", 21, stage()));
    // A null name and a null delegate together. Both alerts must end after the usual 1.3 s, as
    // their end does not hang on a picture; just 21 has somebody to tell.
    WeakPtr<CCAlert> nameless = show(CCAlert::CreateMsg(nullptr, 22, nullptr));
    host->wait(1.3);
    EXPECT_FALSE(onStage(msg));
    EXPECT_FALSE(onStage(nameless));
    EXPECT_EQ(logOf("ok"), std::vector<std::string>{"ok 21"});
}

TEST_F(AlertShowsTest, WaitingAlertDimsSpinsAndStaysUntilRemoved) {
    startStage();
    WeakPtr<CCAlert> alert = show(CCAlert::CreateWaitting(9, "Connecting"));
    EXPECT_EQ(alert->GetMenu(), nullptr);
    EXPECT_EQ(alert->getDelegate(), nullptr);
    // The other kinds keep their tag here; this one keeps nothing.
    EXPECT_EQ(alert->getUserData(), nullptr);

    auto* dimmer = dynamic_cast<LayerColor*>(alert->getChildByTag(CCAlert::kTagDimmer));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getContentSize(), Size(640, 1136));
    EXPECT_EQ(dimmer->getColor(), Color3B(0, 0, 0));
    // Starts fully clear and reaches 160 in 6 frames, 0.1 s.
    EXPECT_EQ(dimmer->getOpacity(), 0);
    Node* spinner = alert->getChildByTag(CCAlert::kTagSpinner);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->getPosition(), Vec2(320, 568));
    // The minus sign mirrors the picture left to right; its size is half in both directions.
    EXPECT_FLOAT_EQ(spinner->getScaleX(), -0.5f);
    EXPECT_FLOAT_EQ(spinner->getScaleY(), 0.5f);
    const std::vector<LabelBMFont*> labels = labelsOf(alert.get());
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "Connecting");
    EXPECT_EQ(labels[0]->getPosition(), Vec2(320, 468));
    EXPECT_EQ(labels[0]->getAlignment(), TextAlignment::Left);
    EXPECT_FLOAT_EQ(labels[0]->getWidth(), 600);

    host->frames(6);
    EXPECT_EQ(dimmer->getOpacity(), 160);
    host->frames(54);
    // 6 + 54 frames are 1 s, which is ten steps of 20 degrees. The margin allows for rounding in
    // the sums.
    EXPECT_NEAR(spinner->getRotation(), 200.0f, 0.01f);  // 20 degrees every 0.1 s

    host->wait(20);
    EXPECT_TRUE(onStage(alert));
    // The tag is still the caller's and not the closing one, so the removal by tag below finds it.
    EXPECT_EQ(alert->getTag(), 9);
    stage()->removeChildByTag(9);
    host->frames(1);
    EXPECT_EQ(alert.get(), nullptr);
}

TEST_F(AlertShowsTest, WaitingTextIsOptional) {
    startStage();
    CCAlert* none = show(CCAlert::CreateWaitting(9, nullptr));
    CCAlert* empty = show(CCAlert::CreateWaitting(8, ""));
    // A null text makes no label at all.
    EXPECT_TRUE(labelsOf(none).empty());
    ASSERT_EQ(labelsOf(empty).size(), 1u);
    EXPECT_EQ(labelsOf(empty)[0]->getString(), "");
}

// The daily gift's layer removes itself while its alert is still sliding out; a
// screen may also go while a picture or the countdown runs. The alert goes with its
// parent at once and tells nobody afterwards.
TEST_F(AlertShowsTest, AlertEndsWithItsParentMidAnimation) {
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas fit because they capture nothing. The stage
        // passed in becomes the delegate and outlives the layer, so a late call would show in its
        // log.
        CCAlert* (*make)(StageLayer*);
        bool pressOk;  // close through the OK button first, then drop the parent mid-slide
    };
    const Case cases[] = {
        {"panel sliding out", [](StageLayer* s) { return CCAlert::create("m", 999, s, ALERT_OK, TextAlignment::Left); },
         true},
        {"panel shown", [](StageLayer* s) { return CCAlert::create("m", 999, s, ALERT_OK, TextAlignment::Left); }, false},
        {"picture", [](StageLayer* s) { return CCAlert::CreateMsg("awesome.png", 999, s); }, false},
        {"countdown", [](StageLayer* s) { return CCAlert::CreateCountdown(0, 999, s); }, false},
        {"waiting", [](StageLayer*) { return CCAlert::CreateWaitting(999, "x"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startStage();
        // Weak as well: the stage holds the layer once it is added, and the test can watch both
        // layer and alert go.
        WeakPtr<Layer> parent = Layer::create();
        stage()->addChild(parent.get(), 20);
        WeakPtr<CCAlert> alert = c.make(stage());
        parent->addChild(alert.get(), 0, alert->getTag());
        // Long enough for the panel to be in place and its button at (560, 280); the picture and
        // the countdown are still in their first 1.3 s.
        host->wait(0.3);
        if (c.pressOk) {
            host->tap(560, 280);
            // Half of the 18-frame slide, so the parent is dropped while the alert is still
            // moving.
            host->frames(9);
            ASSERT_TRUE(onStage(alert));
        }
        // Takes out the "ok 999" of the press; from here on a single line means that somebody was
        // told too late.
        stage()->log.clear();
        parent->removeFromParentAndCleanup(true);
        host->frames(1);
        EXPECT_EQ(parent.get(), nullptr);
        EXPECT_EQ(alert.get(), nullptr) << "no action of the alert keeps it alive";
        // Outlasts the longest timeline, the countdown's 2.6 s.
        host->wait(3);
        EXPECT_TRUE(stage()->log.empty());
        host.reset();
    }
}
