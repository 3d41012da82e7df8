// Headless pictures of every presentation over a simple screen, for a look by eye;
// the files go to the test's build folder. The checks only catch a picture that
// lost its panel, its dimming or its words.
#include "AlertFixture.h"
#include "engine/Image.h"
#include "engine/Menu.h"
#include "util/LocalizedString.h"

using namespace engine;

namespace {

// The sums are made as int, so a red value near 255 cannot wrap round. Red 60 with blue 130
// passes, red 100 with blue 130 does not.
bool bluish(const Color4B& c) { return c.b > c.r + 40 && c.b > 120; }
// The plain mean, rounded down and without alpha: 10, 20 and 31 give 20.
int brightness(const Color4B& c) { return (c.r + c.g + c.b) / 3; }

}  // namespace

class AlertScreenshotTest : public AlertFixture {};

TEST_F(AlertScreenshotTest, MessagePanels) {
    startStage();
    // Taken before the first alert, to show later that the panel has covered this very spot.
    const Color4B screenAtPanel = host->pixelAtDesign(320, 120);
    show(CCAlert::create(LocalizedString::Share()->GetString("Replay"), 12, stage(), ALERT_OK_CANCEL,
                         TextAlignment::Center));
    // Halfway through the 0.3 s slide, so the picture catches the panel on its way up.
    host->wait(0.15);
    EXPECT_TRUE(host->screenshot("alert_ok_cancel_sliding.png"));
    // Makes 0.35 s in total, just past the end of the slide.
    host->wait(0.2);
    EXPECT_TRUE(host->screenshot("alert_ok_cancel.png"));
    // The point lies between the two buttons, at 160 and 480 across, and below their middle line,
    // so it shows the bare panel.
    EXPECT_TRUE(bluish(host->pixelAtDesign(320, 120))) << "panel under the buttons";
    EXPECT_FALSE(host->pixelAtDesign(320, 120) == screenAtPanel);
    EXPECT_GT(brightness(host->pixelAtDesign(480, 180)), 0);
    // Found by the alert's own tag, which show also gives to the child. The alert goes without a
    // slide and is out of the next picture.
    stage()->removeChildByTag(12);

    // As the daily gift shows it: one button, left-aligned text, a picture added through GetMenu.
    CCAlert* gift = show(CCAlert::create(LocalizedString::Share()->GetString("Daily_bonus"), 999, stage(), ALERT_OK,
                                         TextAlignment::Left),
                         0);
    // Made without a target or callback: it is there to be seen. It stands at 160 across, level
    // with the OK button at 560.
    MenuItemSprite* reward = MenuItemSprite::create(CreateSpriteA("coins.png"), nullptr);
    reward->setPosition(640 * 0.25f, 280);
    gift->GetMenu()->addChild(reward);
    host->wait(0.35);
    EXPECT_TRUE(host->screenshot("alert_ok_gift.png"));
    stage()->removeChildByTag(999);

    // As the shop shows a purchase result.
    show(CCAlert::create(LocalizedString::Share()->GetString("IAP_SUCCESS"), 10, stage(), ALERT_OK,
                         TextAlignment::Left));
    host->wait(0.35);
    EXPECT_TRUE(host->screenshot("alert_ok_purchase.png"));
    stage()->removeChildByTag(10);

    CCAlert* custom = show(CCAlert::create("Pick one of your own", 13, stage(), ALERT_CUSTOM, TextAlignment::Center));
    // A caller's own button closes the alert by the same way as the built-in ones: alertFunc as
    // callback and a known tag.
    MenuItemSprite* own = MenuItemSprite::create(CreateSpriteA("icon_ads.png"), nullptr, custom, &CCAlert::alertFunc);
    own->setTag(CCAlert::kButtonOk);
    own->setPosition(320, 200);
    custom->GetMenu()->addChild(own);
    host->wait(0.35);
    EXPECT_TRUE(host->screenshot("alert_custom.png"));
}

TEST_F(AlertScreenshotTest, PictureMessageAndCountdown) {
    startStage();
    show(CCAlert::CreateMsg("awesome.png", 20, stage()));
    host->wait(0.15);
    EXPECT_TRUE(host->screenshot("alert_msg_popping.png"));
    // 0.6 s after the start: the scaling ended at 0.3 s and the picture is held until 1.3 s.
    host->wait(0.45);
    EXPECT_TRUE(host->screenshot("alert_msg.png"));
    // Runs to 1.6 s, past the end of the message, so it does not show behind the countdown.
    host->wait(1.0);

    show(CCAlert::CreateCountdown(0, 30, stage()));
    host->wait(0.6);
    EXPECT_TRUE(host->screenshot("alert_countdown_ready.png"));
    // 1.9 s after the start; GO took over at 1.3 s and stays until 2.6 s.
    host->wait(1.3);
    EXPECT_TRUE(host->screenshot("alert_countdown_go.png"));
}

TEST_F(AlertScreenshotTest, WaitingIndicator) {
    startStage();
    // A spot away from the middle, where the spinner and the text would disturb the comparison.
    const Color4B before = host->pixelAtDesign(100, 900);
    show(CCAlert::CreateWaitting(9, "Please wait"));
    host->wait(0.5);
    EXPECT_TRUE(host->screenshot("alert_waiting.png"));
    const Color4B after = host->pixelAtDesign(100, 900);
    // The dimmer is black at opacity 160 of 255, so about 0.37 of the light remains: 200 drops to
    // about 75, well under the limit of 121. The 1 leaves room for rounding on dark pixels.
    EXPECT_LT(brightness(after), brightness(before) * 0.6 + 1) << "the screen is dimmed";
    stage()->removeChildByTag(9);
    show(CCAlert::CreateWaitting(9, ""));
    host->wait(0.35);
    EXPECT_TRUE(host->screenshot("alert_waiting_shop.png"));
}
